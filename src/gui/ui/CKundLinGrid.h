#pragma once

#include <QTableWidget>

class CKundLinTabelle;

// The customer table grid: 40 rows of sensor value and temperature. Cells
// are read by CKundLinTabelle::ParseCell (the program's rule for typed
// numbers, a comma for the point, the column's unit may follow); a cell
// whose text is not a number is marked with the tooltip and refused by OK,
// never read as empty. Ctrl+V pastes a block of rows from a spreadsheet
// (tab- or semicolon-separated) at the current cell.
class CKundLinGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 40;

    explicit CKundLinGrid(QWidget* parent = nullptr);

    // Column headers and the tooltip of a cell that is not a number.
    void Initialize(const QString& valueHeader, const QString& temperatureHeader, const QString& badCellTip);
    void WriteFrom(const CKundLinTabelle& table);
    void ReadInto(CKundLinTabelle& table) const;

    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    // Pastes lines of cells at (row, column), 0-based; cells beyond the grid
    // are left out. Returns the number of rows filled.
    int PasteText(const QString& text, int row, int column);

    // Marks one row as the table check's fault (0 = none) with its text.
    void MarkRow(int row, const QString& detail);
    int MarkedRow() const { return m_markedRow; }
    bool IsBadCell(int row, int column) const;

    void InsertEmptyRow(int row);
    void DeleteRow(int row);
    void ClearCells();

    static const QColor& BadColor();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCellMark(QTableWidgetItem* item);
    void RenumberRows();

    QString m_badCellTip;
    int m_markedRow = 0;
    bool m_updating = false;
};
