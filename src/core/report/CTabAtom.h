#pragma once

#include <string>
#include <vector>

#include "report/CRepAtom.h"
#include "report/CRepCanvas.h"

// A framed table: a frame line and a header line, then one line per row.
// On paper a table that runs past the page end continues on the next page
// with frame and header repeated.
class CTabAtom : public CRepAtom {
public:
    CTabAtom();

    // Alignment: kRepAlignLeft, kRepAlignRight or kRepAlignCenter; width in
    // character widths.
    void AddColumn(std::string header, unsigned width, unsigned alignment);
    // One cell text per column; missing cells stay empty.
    void AddRow(std::vector<std::string> row);

    int GetColumnCount() const { return static_cast<int>(m_headers.size()); }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const std::string& GetHeader(int column) const { return m_headers[column]; }
    // Cell text, empty for a missing cell.
    std::string GetCell(int row, int column) const;

    void AdjustPageBreak(int atomLine, int& pageEnd, int& extraLines) const override;
    void Draw(CRepContext& ctx, int atomLine) const override;

    // Rows drawn in this pass for a table starting at atomLine; lastRow <
    // firstRow when none.
    void ComputeVisible(const CRepContext& ctx, int atomLine, int& firstRow, int& lastRow) const;

private:
    int m_leftX = 5;
    int m_padding = 5;
    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<unsigned> m_widths;
    std::vector<unsigned> m_alignments;
};
