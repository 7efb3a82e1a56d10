/*
 * Prints a report onto a paged Qt device and writes it to a PDF. Prepare switches the device to
 * full-page mode, sizes the paper in 0.01 inch from the page layout, and repaginates with fresh
 * font metrics. Print then draws each requested page in two passes through one canvas: first the
 * frame in paper coordinates, then the report lines of that page shifted and clipped to the
 * content rectangle. PrintToPdf drives the same path with its own fonts, page and pagination into
 * an in-memory PDF writer, then writes the bytes through SafeFile. Every Print lays the report out
 * for the screen again when it finishes.
 */
#include "print/CReportPrinter.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "base/SafeFile.h"
#include "print/CQtRepCanvas.h"
#include "print/CQtRepFonts.h"
#include "report/CRepContext.h"
#include "report/CRepDocument.h"
#include "report/CRepPages.h"

namespace {
int Hundredths(double inches)
{
    // Rounds to the nearest hundredth: 8.27 inches gives 827.
    return static_cast<int>(std::lround(inches * 100.0));
}

// Painting starts at the paper's corner; the page layout accounts for the
// unprintable border itself.
void UseFullPage(QPagedPaintDevice& device)
{
    QPageLayout layout = device.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}
} // namespace

CReportPrinter::CReportPrinter(
    const CServices& services, CRepDocument& report, CQtRepFonts& fonts, CRepPage& page, CRepPages& pages)
    : m_services(services)
    , m_report(report)
    , m_fonts(fonts)
    , m_page(page)
    , m_pages(pages)
{
}

CRepPaper CReportPrinter::PaperOf(const QPageLayout& layout)
{
    // The layout is copied so that switching units leaves the caller's layout as it was.
    QPageLayout inch = layout;
    inch.setUnits(QPageLayout::Inch);
    const QRectF full = inch.fullRect();
    const QMarginsF border = inch.minimumMargins();
    CRepPaper p;
    p.width = Hundredths(full.width());
    p.height = Hundredths(full.height());
    p.offsetX = Hundredths(border.left());
    p.offsetY = Hundredths(border.top());
    // The printable size is the paper less both borders, e.g. 827 wide with 0.25-inch borders
    // gives 827 - 25 - 25 = 777. Borders larger than the paper still leave a size of 1.
    p.printWidth = std::max(1, p.width - p.offsetX - Hundredths(border.right()));
    p.printHeight = std::max(1, p.height - p.offsetY - Hundredths(border.bottom()));
    return p;
}

int CReportPrinter::Prepare(QPagedPaintDevice& device)
{
    // The order matters: full-page mode first so the layout describes the whole paper, then fresh
    // metrics, then the paper, and only then pagination, which depends on both.
    UseFullPage(device);
    m_fonts.Reset();
    m_page.SetPaper(PaperOf(device.pageLayout()));
    m_pages.Reset();
    return m_pages.GetPageCount();
}

bool CReportPrinter::Print(QPagedPaintDevice& device, const CRepFooter& footer, int fromPage, int toPage)
{
    const int count = Prepare(device);
    // Out-of-range pages are clamped: with 5 pages, 0..9 prints 1..5 and 7..0 prints only page 5.
    // With no pages, first and last are both 1 and the loop below draws nothing.
    const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, std::max(1, count));
    const int last = std::clamp(toPage > 0 ? toPage : count, first, std::max(1, count));
    QPainter painter;
    if (!painter.begin(&device)) {
        // A failed start still restores the screen layout that Prepare replaced.
        m_report.LayoutReport(false);
        return false;
    }
    CQtRepCanvas::PrepareLogical(painter, device.logicalDpiX(), device.logicalDpiY());
    CQtRepCanvas canvas(painter, m_fonts, true);
    const CRepRect content = m_page.GetContentRect();
    for (int n = first; n <= last && n <= count; ++n) {
        // The device starts on its first page, so a new page is needed only between pages.
        if (n > first)
            device.newPage();
        int top = 0;
        int bottom = 0;
        m_pages.GetPage(n - 1, top, bottom);
        // The frame and footer are drawn in paper coordinates with no clip before the origin moves
        // to the content corner.
        canvas.SetOrigin(0, 0);
        canvas.ClearClip();
        m_page.DrawPageFrame(canvas, m_services, footer, n, count);
        canvas.SetOrigin(content.left, content.top);
        // With y upwards the content runs from 0 down to minus its height, so report lines outside
        // the page's band are cut off at the content edge.
        canvas.SetClip({ 0, 0, content.Width(), -content.Height() });
        CRepContext ctx(canvas, 0, top, bottom, m_fonts, m_page, &m_pages);
        m_report.DrawReport(ctx);
    }
    const bool ok = painter.end();
    // This runs after end() so the screen layout comes back whether or not the device finished.
    m_report.LayoutReport(false);
    return ok;
}

bool CReportPrinter::PrintToPdf(const CServices& services, CRepDocument& report, const CRepFooter& footer,
    const std::string& path, const QPageSize& paper, std::string& error)
{
    // The PDF is made in memory and written like every file of the program:
    // through a symlink to its file, never over a device or a protected file.
    int err = 0;
    // The target is checked before any rendering, so an unusable path fails without producing the
    // PDF.
    if (!SafeFile::CheckTarget(path, err)) {
        error = path + ": " + (err == SafeFile::kNotRegular ? "not a regular file" : SafeFile::Reason(err));
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Separate fonts, page and pagination keep the PDF's paper and metrics out of the objects used
    // by the screen.
    CQtRepFonts fonts;
    CRepPage page(fonts);
    CRepPages pages(report, page, fonts);
    {
        // The writer lives only in this block, so its scope has ended before the buffer's bytes
        // are written.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("k11setup"));
        writer.setTitle(QString::fromStdString(footer.documentTitle));
        writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        CReportPrinter printer(services, report, fonts, page, pages);
        if (!printer.Print(writer, footer)) {
            error = path + ": the PDF could not be written";
            return false;
        }
    }
    if (!SafeFile::Write(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), err)) {
        // A non-regular target gets its own wording; any other error code is described by
        // SafeFile::Reason.
        error = path + ": " + (err == SafeFile::kNotRegular ? "not a regular file" : SafeFile::Reason(err));
        return false;
    }
    return true;
}
