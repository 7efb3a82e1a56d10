/*
 * Renders report drawing calls into a sparse grid of text cells keyed by row and column. Logical
 * coordinates are shifted by the origin. Because y grows upward, rows are derived from -y.
 * DrawText and DrawTabbedText place single characters through PutText, which marks cells as text.
 * DrawLine and DrawRect go through PutLine, which never overwrites text and merges crossings into
 * '+'. The stored clip and an optional per-call clip both test each cell's centre in Visible.
 * GetRows turns the grid into strings.
 */
#include "report/CTextCanvas.h"

#include <algorithm>

namespace {
// Rounds toward minus infinity, where C++ division truncates toward zero. For example,
// FloorDiv(-5, 12) is -1, while -5 / 12 is 0.
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

CRepRect Normalized(CRepRect r)
{
    // Normalizes so that left <= right and top >= bottom, since y grows upward.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.bottom > r.top)
        std::swap(r.bottom, r.top);
    return r;
}

bool Inside(const CRepRect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y <= r.top && y >= r.bottom;
}
} // namespace

int CTextCanvas::RowOf(int y)
{
    // For example, y 0 through -11 give row 0, and y -12 gives row 1.
    return FloorDiv(-y, kRowHeight);
}

bool CTextCanvas::OnRowBorder(int y)
{
    return y % kRowHeight == 0;
}

int CTextCanvas::ColOf(int x)
{
    return FloorDiv(x, kColWidth);
}

std::vector<std::string> CTextCanvas::SplitChars(const std::string& text)
{
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The byte count comes from the UTF-8 lead byte. A stray continuation byte counts as one
        // character, and a sequence cut off at the end is shortened to the bytes present.
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, text.size() - i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

void CTextCanvas::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void CTextCanvas::SetClip(const CRepRect& rect)
{
    // The clip is stored in absolute coordinates using the origin at this moment, so later
    // SetOrigin calls do not move it.
    m_clip = Normalized(
        { rect.left + m_originX, rect.top + m_originY, rect.right + m_originX, rect.bottom + m_originY });
    m_hasClip = true;
}

bool CTextCanvas::Visible(int x, int y, const CRepRect* clip) const
{
    if (m_hasClip && !Inside(m_clip, x, y))
        return false;
    return !clip || Inside(*clip, x, y);
}

void CTextCanvas::PutText(int col, int row, const std::string& glyph, const CRepRect* clip)
{
    // Visibility is tested at the cell's centre point.
    const int cx = col * kColWidth + kColWidth / 2;
    const int cy = -(row * kRowHeight + kRowHeight / 2);
    if (!Visible(cx, cy, clip))
        return;
    const unsigned char c = glyph.empty() ? ' ' : static_cast<unsigned char>(glyph[0]);
    // Control characters, such as a tab passed to DrawText, become a blank. Marking the cell as
    // text keeps later lines off it.
    m_rows[row][col] = { c < 0x20 ? std::string(" ") : glyph, true };
}

void CTextCanvas::PutLine(int col, int row, char glyph)
{
    Cell& cell = m_rows[row][col];
    if (cell.text)
        return;
    // A vertical line over a non-vertical glyph, or a horizontal one over '|' or '+', gives '+',
    // and a '+' is never replaced. For example, '-' then '|' gives '+', while '=' then '-' gives
    // '-'.
    const bool crossing = (glyph == '|' && !cell.glyph.empty() && cell.glyph != "|")
        || (glyph != '|' && (cell.glyph == "|" || cell.glyph == "+"));
    if (crossing)
        cell.glyph.assign(1, '+');
    else if (cell.glyph != "+")
        cell.glyph.assign(1, glyph);
}

void CTextCanvas::DrawText(int x, int y, const std::string& text, int font, unsigned align,
    CRepColor /*color*/, const CRepRect* clip)
{
    const auto chars = SplitChars(text);
    const int width = static_cast<int>(chars.size()) * kColWidth;
    // For example, centring "abc" at x 50 gives a width of 30, so ax is 35 and the text starts in
    // column 3.
    int ax = x + m_originX;
    if (align == kRepAlignRight)
        ax -= width;
    else if (align == kRepAlignCenter)
        ax -= width / 2;
    const int ay = y + m_originY;
    CRepRect absClip;
    if (clip)
        absClip = Normalized({ clip->left + m_originX, clip->top + m_originY, clip->right + m_originX,
            clip->bottom + m_originY });
    // y is the top of the text line, rounded to the nearest row top: -12 through -17 give row 1,
    // and -18 gives row 2.
    const int row = FloorDiv(-ay + kRowHeight / 2, kRowHeight);
    const int col0 = ColOf(ax);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int col = col0 + static_cast<int>(i);
        PutText(col, row, chars[i], clip ? &absClip : nullptr);
        // The underline goes in the next row and is tested only against the stored clip, not the
        // per-call clip.
        if (font == kRepFontTitle) {
            const int cx = col * kColWidth + kColWidth / 2;
            if (Visible(cx, -((row + 1) * kRowHeight + kRowHeight / 2), nullptr))
                PutLine(col, row + 1, '=');
        }
    }
}

void CTextCanvas::DrawTabbedText(
    int x, int y, const std::string& text, int /*font*/, const std::vector<int>& tabStops)
{
    const int ax = x + m_originX;
    const int row = FloorDiv(-(y + m_originY) + kRowHeight / 2, kRowHeight);
    int pos = 0;
    for (const std::string& ch : SplitChars(text)) {
        if (ch == "\t") {
            // A tab jumps to the first stop beyond pos; past the last stop it advances one column.
            // For example, pos 40 with stops {5, 32, 50, 80} moves to 50.
            auto next = std::find_if(tabStops.begin(), tabStops.end(), [pos](int s) { return s > pos; });
            pos = next != tabStops.end() ? *next : pos + kColWidth;
            continue;
        }
        PutText(ColOf(ax + pos), row, ch, nullptr);
        pos += kColWidth;
    }
}

void CTextCanvas::DrawLine(int x1, int y1, int x2, int y2, int /*width*/, CRepColor /*color*/)
{
    x1 += m_originX;
    x2 += m_originX;
    y1 += m_originY;
    y2 += m_originY;
    if (y1 == y2) {
        if (x1 > x2)
            std::swap(x1, x2);
        const int row = RowOf(y1);
        // Each column's centre is clamped into the line's span, so the partly covered end columns
        // are still tested at a point on the line.
        for (int col = ColOf(x1); col <= ColOf(x2); ++col)
            if (Visible(std::clamp(col * kColWidth + kColWidth / 2, x1, x2), y1, nullptr))
                PutLine(col, row, '-');
    } else if (x1 == x2) {
        if (y1 < y2)
            std::swap(y1, y2);
        const int col = ColOf(x1);
        // A line ending on the border between two rows stops in the upper one.
        const int lastRow = OnRowBorder(y2) ? RowOf(y2) - 1 : RowOf(y2);
        for (int row = RowOf(y1); row <= lastRow; ++row) {
            // Rows run from the top end down. Each row's centre is clamped into the span, as for
            // horizontal lines.
            const int cy = std::clamp(-(row * kRowHeight + kRowHeight / 2), y2, y1);
            if (Visible(x1, cy, nullptr))
                PutLine(col, row, '|');
        }
    }
}

void CTextCanvas::DrawRect(const CRepRect& r, int width, CRepColor color)
{
    const CRepRect rect = Normalized(r);
    DrawLine(rect.left, rect.top, rect.right, rect.top, width, color);
    // A bottom edge on the border between two rows would fall on the next
    // report line, which belongs to the next atom.
    if (!OnRowBorder(rect.bottom + m_originY))
        DrawLine(rect.left, rect.bottom, rect.right, rect.bottom, width, color);
    DrawLine(rect.left, rect.top, rect.left, rect.bottom, width, color);
    DrawLine(rect.right, rect.top, rect.right, rect.bottom, width, color);
}

// Missing rows become empty strings and gaps between cells become blanks. Cells with an empty
// glyph are skipped, and the column map keeps cells in ascending order.
std::vector<std::string> CTextCanvas::GetRows(int firstRow, int lastRow, int firstCol) const
{
    std::vector<std::string> out;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string line;
        auto it = m_rows.find(row);
        if (it != m_rows.end()) {
            int col = firstCol;
            for (const auto& [c, cell] : it->second) {
                if (c < firstCol || cell.glyph.empty())
                    continue;
                line.append(static_cast<std::size_t>(c - col), ' ');
                line += cell.glyph;
                col = c + 1;
            }
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(std::move(line));
    }
    return out;
}
