/*
 * Holds the headers, widths, alignments and rows of a framed table. Its line count is two (the
 * frame top with the header, and the header divider) plus one line per row. AdjustPageBreak uses
 * that count to move the whole table or to ask for frame and header to repeat. ComputeVisible
 * picks the rows of the current printed page, and Draw paints the frame, header divider, column
 * separators and cells from the top down, with y decreasing.
 */
#include "report/CTabAtom.h"

#include <algorithm>

#include "report/CRepContext.h"

CTabAtom::CTabAtom()
{
    // The table's first two report lines belong to frame and header, so a table without rows still
    // takes two lines.
    m_kind = kTable;
    m_lineCount = 2;
}

void CTabAtom::AddColumn(std::string header, unsigned width, unsigned alignment)
{
    m_headers.push_back(std::move(header));
    m_widths.push_back(width);
    m_alignments.push_back(alignment);
    // The tab count always equals the column count.
    m_tabCount = GetColumnCount();
}

void CTabAtom::AddRow(std::vector<std::string> row)
{
    m_rows.push_back(std::move(row));
    ++m_lineCount;
}

std::string CTabAtom::GetCell(int row, int column) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const auto& cells = m_rows[row];
    return column >= 0 && column < static_cast<int>(cells.size()) ? cells[column] : std::string();
}

void CTabAtom::AdjustPageBreak(int atomLine, int& pageEnd, int& extraLines) const
{
    // The table's last line is atomLine + m_lineCount - 1. For example, with atomLine 100: a
    // pageEnd of 100 or 101 moves the table to the next page; with 8 rows (10 lines) and pageEnd
    // 105, two extra lines are requested; a pageEnd of 109 or more fits the whole table.
    if (pageEnd < atomLine + 2)
        pageEnd = atomLine - 1; // frame top or header would be cut: start on the next page
    else if (pageEnd < atomLine + m_lineCount - 1)
        extraLines = 2; // frame and header repeat on the next page
}

void CTabAtom::ComputeVisible(const CRepContext& ctx, int atomLine, int& firstRow, int& lastRow) const
{
    const int rows = GetRowCount();
    firstRow = 0;
    lastRow = rows - 1;
    if (!ctx.IsPrinting())
        return;
    // Row r lies on report line atomLine + 2 + r. With atomLine 100, firstLine 110 gives firstRow
    // 8, and lastLine 105 gives lastRow 3.
    if (atomLine < ctx.firstLine)
        firstRow = ctx.firstLine - atomLine - 2;
    if (atomLine + m_lineCount - 1 > ctx.lastLine)
        lastRow = ctx.lastLine - atomLine - 2;
    firstRow = std::clamp(firstRow, 0, rows);
    // lastRow may end up at firstRow - 1, which means no row is drawn on this page.
    lastRow = std::clamp(lastRow, firstRow - 1, rows - 1);
}

void CTabAtom::Draw(CRepContext& ctx, int atomLine) const
{
    const int cols = GetColumnCount();
    if (cols == 0)
        return;
    const int h = ctx.LineHeight();
    const int w = ctx.CharWidth();
    int firstRow = 0;
    int lastRow = -1;
    ComputeVisible(ctx, atomLine, firstRow, lastRow);
    if (!ctx.IsPrinting() && atomLine < ctx.firstLine)
        ctx.y += (ctx.firstLine - atomLine) * h; // whole table drawn, the canvas clips
    const int y = ctx.y;

    std::vector<int> cellLeft(cols), cellRight(cols), textX(cols), colStart(cols);
    int x = m_leftX;
    for (int c = 0; c < cols; ++c) {
        // Column widths are given in characters and scaled by the character width; padding insets
        // the text and clip area on both sides.
        const int cw = static_cast<int>(m_widths[c]) * w;
        const int centre = x + cw / 2;
        colStart[c] = x;
        cellLeft[c] = x + m_padding;
        cellRight[c] = x + cw - m_padding;
        textX[c] = m_alignments[c] == kRepAlignRight ? cellRight[c]
            : m_alignments[c] == kRepAlignCenter     ? centre
                                                     : cellLeft[c];
        x += cw;
    }
    const int rightX = x;
    const int drawn = std::max(0, lastRow - firstRow + 1);
    // The bottom lies below the frame and header lines plus the drawn rows. For example, 3 rows
    // with h 12 put the bottom at y - 60.
    const int bottom = y - (drawn + 2) * h;
    const CRepColor ink = CRepColor::Default();

    ctx.dc.DrawRect({ m_leftX, y, rightX, bottom }, 1, ink);
    // The header divider lies one and a half lines below the top.
    ctx.dc.DrawLine(m_leftX, y - (3 * h) / 2, rightX, y - (3 * h) / 2, 1, ink);
    for (int c = 1; c < cols; ++c)
        ctx.dc.DrawLine(colStart[c], y, colStart[c], bottom, 1, ink);

    const int headY = y - h / 4;
    for (int c = 0; c < cols; ++c) {
        const CRepRect clip { cellLeft[c], headY + 1, cellRight[c], y - (5 * h) / 4 - 1 };
        const int centre = (cellLeft[c] + cellRight[c]) / 2;
        ctx.dc.DrawText(centre, headY, m_headers[c], kRepFontNormal, kRepAlignCenter, ink, &clip);
    }
    // The first row's text starts one and three-quarter lines below the top, just under the
    // divider.
    int rowY = y - (7 * h) / 4;
    for (int r = firstRow; r <= lastRow; ++r, rowY -= h) {
        for (int c = 0; c < cols; ++c) {
            const CRepRect clip { cellLeft[c], rowY + 1, cellRight[c], rowY - h - 1 };
            ctx.dc.DrawText(textX[c], rowY, GetCell(r, c), kRepFontNormal, m_alignments[c], ink, &clip);
        }
    }
    // The context moves down by the lines drawn, so the next atom starts below the table.
    ctx.y -= (drawn + 2) * h;
}
