/*
 * Turns a report document into plain text through a character canvas. RenderScreen lays the
 * document out for the screen and draws every report line onto one canvas, then joins its rows.
 * RenderPages paginates through CRepPages on paper sized by PaperFor. For each page it draws the
 * frame and footer, then the document clipped to the content rectangle. Both methods use the text
 * font metrics the object holds.
 */
#include "report/CTextReport.h"

#include <algorithm>

#include "report/CRepContext.h"
#include "report/CRepDocument.h"
#include "report/CRepPages.h"
#include "report/CTextCanvas.h"

// Columns below 1 are raised to 1, so the paper always holds at least one character column.
CTextReport::CTextReport(CRepDocument& document, int columns)
    : m_document(document)
    , m_columns(std::max(1, columns))
{
}

CRepPaper CTextReport::PaperFor(int lines, int columns)
{
    const int h = CTextCanvas::kRowHeight;
    // A left border of 80 puts the content on a whole column.
    const int left = 80;
    CRepPaper p;
    // Width adds the left border, the frame inset on both sides, the text columns and the right
    // margin; height likewise stacks margins, insets, the report lines and the footer lines, all
    // in row heights.
    p.width = left + 2 * CRepPage::kInset + columns * CTextCanvas::kColWidth + CRepPage::kMarginRight;
    p.height = CRepPage::kMarginTop + 2 * CRepPage::kInset + lines * h + CRepPage::kFooterLines * h
        + CRepPage::kMarginBottom;
    p.offsetX = left;
    p.offsetY = 0;
    // The printable area starts after the left border, so content positions are counted from
    // there.
    p.printWidth = p.width - left;
    p.printHeight = p.height;
    return p;
}

std::string CTextReport::RenderScreen()
{
    const CRepPage page(m_fonts, PaperFor(1, m_columns));
    // LayoutReport returns the number of report lines; canvas rows 0 to lines - 1 are read back
    // below.
    const int lines = m_document.LayoutReport(false);
    CTextCanvas canvas(false);
    CRepContext ctx(canvas, 0, 0, lines - 1, m_fonts, page);
    m_document.DrawReport(ctx);
    std::string out;
    for (const std::string& row : canvas.GetRows(0, lines - 1))
        out += row + "\n";
    return out;
}

std::vector<std::string> CTextReport::RenderPages(
    int linesPerPage, const CServices& services, const CRepFooter& footer)
{
    // A linesPerPage below 1 is treated as 1.
    const CRepPage page(m_fonts, PaperFor(std::max(1, linesPerPage), m_columns));
    CRepPages pages(m_document, page, m_fonts);
    const int count = pages.GetPageCount();
    const CRepRect frame = page.GetFrameRect();
    const CRepRect content = page.GetContentRect();
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        int first = 0;
        int last = 0;
        pages.GetPage(i, first, last);
        CTextCanvas canvas(true);
        page.DrawPageFrame(canvas, services, footer, i + 1, count);
        // Moving the origin to the content corner and clipping to the content size keep report
        // drawing inside the frame just drawn.
        canvas.SetOrigin(content.left, content.top);
        canvas.SetClip({ 0, 0, content.Width(), -content.Height() });
        CRepContext ctx(canvas, 0, first, last, m_fonts, page, &pages);
        m_document.DrawReport(ctx);
        std::string text;
        // Rows run from the frame's top row to its bottom row and start at the frame's left
        // column, so the left border is not part of the text.
        for (const std::string& row : canvas.GetRows(CTextCanvas::RowOf(frame.top),
                 CTextCanvas::RowOf(frame.bottom), CTextCanvas::ColOf(frame.left)))
            text += row + "\n";
        out.push_back(std::move(text));
    }
    // Pagination leaves the document laid out for paper; laying it out again restores the screen
    // layout RenderScreen expects.
    m_document.LayoutReport(false);
    return out;
}
