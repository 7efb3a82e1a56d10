// Painting and printing the setup view, as ratios to printing the same text
// lines (what "k11ctl show" prints) with a QTextDocument to PDF in the same
// run: one screen of the view, a scroll by one line, and the whole printout.
// Aim: the setup's printout at most 1.0 times the QTextDocument print.

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchEnv.h"
#include "model/CDateiInfoTextData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/LanguageModule.h"
#include "print/CQtRepFonts.h"
#include "print/CReportPrinter.h"
#include "report/CRepPages.h"
#include "report/CTextReport.h"
#include "view/OrSetup_View.h"

namespace {

// A4 portrait with zero margins, the same page for both printouts.
void A4(QPdfWriter& writer)
{
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnv env;
    LanguageModule module;
    // The report's texts come from the language module; without it the run stops with exit code 1.
    if (!module.Load(std::string(K11_BIN_DIR) + "/", "QSNK11_D.DLL")) {
        std::fprintf(stderr, "ViewBench: the language module is missing in %s\n", K11_BIN_DIR);
        return 1;
    }
    module.FillStrings(env.strings);
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    doc.SetTitle("bench.736");
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    // The loop is skipped when the document has no such object; otherwise it sets 39 points that
    // rise from (100, 0) in steps of 1.5 and 2.5 up to (157, 95).
    for (int i = 0; mani && i < 39; ++i) {
        mani->SetValue(100.0 + 1.5 * i, i);
        mani->SetTemperature(2.5 * i, i);
    }
    std::string comment;
    // Forty lines ending in CR-LF, followed by a last line "Ende", make up the file info text.
    for (int i = 1; i <= 40; ++i)
        comment += "Kommentarzeile " + std::to_string(i) + "\r\n";
    doc.GetDateiInfoText().SetText(comment + "Ende");

    CSetupReport report(env.services, doc);
    // The plain text is rendered once, outside the timing, so the reference measures printing
    // alone.
    const QString lines = QString::fromStdString(CTextReport(report).RenderScreen());

    const double textPdf = Measure(
        [&] {
            // Output goes to an in-memory buffer, so no disk writes enter either time.
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QPdfWriter writer(&out);
            A4(writer);
            QTextDocument text;
            text.setPlainText(lines);
            text.print(&writer);
        },
        5);

    const double setupPdf = Measure(
        [&] {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QPdfWriter writer(&out);
            A4(writer);
            // Fonts, page and page list are built inside each call, so the pagination is timed
            // together with the printing.
            CQtRepFonts fonts;
            CRepPage page(fonts);
            CRepPages pages(report, page, fonts);
            CReportPrinter(env.services, report, fonts, page, pages).Print(writer, report.GetFooter());
        },
        5);

    OrSetup_View view(env.services, doc);
    view.resize(1280, 1024);
    // The image matches the viewport, not the whole widget, so one render is one screen of lines.
    QImage screen(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = Measure([&] { view.viewport()->render(&screen); }, 50);
    QScrollBar* v = view.verticalScrollBar();
    const double scroll = Measure(
        [&] {
            // Toggling between 0 and one line height makes every call scroll by exactly one line
            // before it repaints.
            v->setValue(v->value() == 0 ? view.GetLineHeight() : 0);
            view.viewport()->render(&screen);
        },
        50);

    // Each figure is also given as a ratio to the QTextDocument print from the same run.
    std::printf("QTextDocument print to PDF      %8.3f ms  1.00\n", textPdf);
    std::printf(
        "setup print to PDF              %8.3f ms  %.2f  (aim <= 1.0)\n", setupPdf, setupPdf / textPdf);
    std::printf("one screen of the view          %8.3f ms  %.3f\n", paint, paint / textPdf);
    std::printf("scroll one line and repaint     %8.3f ms  %.3f\n", scroll, scroll / textPdf);
    return 0;
}
