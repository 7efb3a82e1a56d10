#pragma once

#include <map>
#include <string>
#include <vector>

#include "report/CRepCanvas.h"

// A canvas that renders the report in characters: one report line is one text
// row, one character one column. Logical x maps to columns of kColWidth, y to
// rows of kRowHeight. Text wins over lines; lines are drawn with '-', '|' and
// '+' where they cross; a title is underlined with '='. A rectangle whose
// bottom lies on the border between two rows is left open at the bottom, so
// that every row shows only what its own report line draws.
class CTextCanvas : public CRepCanvas {
public:
    static constexpr int kColWidth = 10;
    static constexpr int kRowHeight = 12;

    explicit CTextCanvas(bool printing)
        : m_printing(printing)
    {
    }

    bool IsPrinting() const override { return m_printing; }
    void SetOrigin(int x, int y) override;
    void SetClip(const CRepRect& rect) override;
    void ClearClip() override { m_hasClip = false; }
    void DrawText(int x, int y, const std::string& text, int font, unsigned align, CRepColor color,
        const CRepRect* clip) override;
    void DrawTabbedText(
        int x, int y, const std::string& text, int font, const std::vector<int>& tabStops) override;
    void DrawLine(int x1, int y1, int x2, int y2, int width, CRepColor color) override;
    void DrawRect(const CRepRect& rect, int width, CRepColor color) override;

    // Rows firstRow..lastRow from column firstCol on, without trailing blanks.
    std::vector<std::string> GetRows(int firstRow, int lastRow, int firstCol = 0) const;
    // Text row and column of a logical point in absolute coordinates.
    static int RowOf(int y);
    static int ColOf(int x);
    // True when y (absolute) lies on the border between two rows.
    static bool OnRowBorder(int y);
    // The characters of a UTF-8 text, one string each.
    static std::vector<std::string> SplitChars(const std::string& text);

private:
    struct Cell {
        std::string glyph;
        bool text = false;
    };

    bool Visible(int x, int y, const CRepRect* clip) const;
    void PutText(int col, int row, const std::string& glyph, const CRepRect* clip);
    void PutLine(int col, int row, char glyph);

    bool m_printing;
    int m_originX = 0;
    int m_originY = 0;
    bool m_hasClip = false;
    CRepRect m_clip;
    std::map<int, std::map<int, Cell>> m_rows;
};
