/*
 * Implements the two-column grid with a fixed row count; an item for every cell is created up
 * front. Each text change passes through UpdateCellMark, which colours a cell and sets its tooltip
 * when its text is not a usable number. m_updating keeps the itemChanged handler quiet while the
 * grid sets texts or marks itself. WriteFrom and ReadInto convert between the table's value and
 * temperature arrays and the cell texts. Inserting and deleting keep the row count at kRows, and
 * the renumbering they do clears the row mark.
 */
#include "ui/CKundLinGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

#include "calc/CKundLinTabelle.h"

namespace {

bool IsEmptyValue(double v)
{
    // A value above kEmptyLimit is the table's empty marker, not a number a user may enter.
    return v > CKundLinTabelle::kEmptyLimit;
}

// A cell that is not a number reads as empty here; the dialog refuses it
// before it reads the grid.
double ReadCell(const QString& text)
{
    double v = CKundLinTabelle::kEmptyCell;
    // Empty or unreadable text yields kEmptyCell. ParseCell's output is used only when it reports
    // success.
    return CKundLinTabelle::ParseCell(text.toStdString(), v) ? v : CKundLinTabelle::kEmptyCell;
}

} // namespace

CKundLinGrid::CKundLinGrid(QWidget* parent)
    : QTableWidget(kRows, 2, parent)
{
    verticalHeader()->setMinimumWidth(25);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 2; ++c)
            setItem(r, c, new QTableWidgetItem);
    RenumberRows();
    // Catches typed edits. setBackground and setToolTip emit itemChanged as well, so without the
    // m_updating guard marking a cell would call itself again.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_updating)
            UpdateCellMark(item);
    });
}

const QColor& CKundLinGrid::BadColor()
{
    // One shared colour object, which IsBadCell compares against.
    static const QColor kBad(255, 200, 200);
    return kBad;
}

void CKundLinGrid::Initialize(
    const QString& valueHeader, const QString& temperatureHeader, const QString& badCellTip)
{
    setHorizontalHeaderLabels({ valueHeader, temperatureHeader });
    m_badCellTip = badCellTip;
}

QString CKundLinGrid::CellText(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void CKundLinGrid::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    // The text is set under the guard, then the mark is updated once explicitly.
    m_updating = true;
    it->setText(text);
    m_updating = false;
    UpdateCellMark(it);
}

void CKundLinGrid::UpdateCellMark(QTableWidgetItem* it)
{
    const QString text = it->text().trimmed();
    double v = 0.0;
    const bool bad
        = !text.isEmpty() && (!CKundLinTabelle::ParseCell(text.toStdString(), v) || IsEmptyValue(v));
    m_updating = true;
    it->setBackground(bad ? QBrush(BadColor()) : QBrush());
    it->setToolTip(bad ? m_badCellTip : QString());
    m_updating = false;
}

bool CKundLinGrid::IsBadCell(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    // A bad mark sets the colour and the tooltip together. Until Initialize supplies a tooltip
    // text, the tooltip is empty and this returns false.
    return it && it->background().color() == BadColor() && !it->toolTip().isEmpty();
}

void CKundLinGrid::WriteFrom(const CKundLinTabelle& table)
{
    for (int r = 0; r < kRows; ++r) {
        SetCellText(r, 0, QString::fromStdString(CKundLinTabelle::FormatCell(table.m_dValue[r])));
        SetCellText(r, 1, QString::fromStdString(CKundLinTabelle::FormatCell(table.m_dTemperature[r])));
    }
}

void CKundLinGrid::ReadInto(CKundLinTabelle& table) const
{
    for (int r = 0; r < kRows; ++r) {
        table.m_dValue[r] = ReadCell(CellText(r, 0));
        table.m_dTemperature[r] = ReadCell(CellText(r, 1));
    }
}

int CKundLinGrid::PasteText(const QString& text, int row, int column)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Trailing blank lines are removed, so "1;2\n3;4\n" counts as two rows, not three.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    static const QRegularExpression kSeparator(QStringLiteral("[\t;]"));
    int filled = 0;
    // Lines past the last row are dropped. For example, five lines pasted at row 38 fill rows 38
    // and 39 and return 2.
    for (int i = 0; i < lines.size() && row + i < kRows; ++i) {
        QString line = lines[i];
        // Removes the carriage return of CRLF line endings.
        line.remove(QLatin1Char('\r'));
        const QStringList cells = line.split(kSeparator);
        // Cells past the second column are dropped. Pasting at column 1 takes only the first cell
        // of each line.
        for (int j = 0; j < cells.size() && column + j < 2; ++j) {
            const QString cell = cells[j].trimmed();
            const double v = ReadCell(cell);
            // A readable cell shows as the grid writes it; anything else stays
            // as pasted and is marked.
            SetCellText(row + i, column + j,
                cell.isEmpty() || IsEmptyValue(v) ? cell
                                                  : QString::fromStdString(CKundLinTabelle::FormatCell(v)));
        }
        ++filled;
    }
    return filled;
}

void CKundLinGrid::MarkRow(int row, const QString& detail)
{
    m_markedRow = row;
    for (int r = 0; r < kRows; ++r) {
        QTableWidgetItem* header = verticalHeaderItem(r);
        if (!header)
            continue;
        // row is 1-based here. Row 3 marks header index 2 as "3 !", and 0 matches no header.
        const bool marked = r + 1 == row;
        header->setToolTip(marked ? detail : QString());
        header->setForeground(marked ? QBrush(Qt::red) : QBrush());
        header->setText(QString::number(r + 1) + (marked ? QStringLiteral(" !") : QString()));
    }
    if (row > 0) {
        setCurrentCell(row - 1, 0);
        scrollToItem(item(row - 1, 0));
    }
}

void CKundLinGrid::RenumberRows()
{
    for (int r = 0; r < kRows; ++r)
        setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
    m_markedRow = 0;
}

void CKundLinGrid::InsertEmptyRow(int row)
{
    insertRow(row);
    for (int c = 0; c < 2; ++c)
        setItem(row, c, new QTableWidgetItem);
    // insertRow made a 41st row. Removing index kRows discards the old last row's contents, so
    // inserting at 5 shifts rows 5 to 38 down one.
    removeRow(kRows);
    RenumberRows();
}

void CKundLinGrid::DeleteRow(int row)
{
    removeRow(row);
    // Deleting shifts the later rows up, and an empty row at the end restores the count.
    insertRow(kRows - 1);
    for (int c = 0; c < 2; ++c)
        setItem(kRows - 1, c, new QTableWidgetItem);
    RenumberRows();
}

void CKundLinGrid::ClearCells()
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 2; ++c)
            SetCellText(r, c, QString());
}

void CKundLinGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // With no current cell, the paste starts at the top-left cell.
        const int row = currentRow() < 0 ? 0 : currentRow();
        const int column = currentColumn() < 0 ? 0 : currentColumn();
        PasteText(QApplication::clipboard()->text(), row, column);
        event->accept();
        return;
    }
    // Delete clears the selected cells only while no editor is open. Inside an editor, Delete
    // still removes characters.
    if (event->matches(QKeySequence::Delete) && !selectedItems().isEmpty() && state() != EditingState) {
        for (QTableWidgetItem* it : selectedItems())
            SetCellText(it->row(), it->column(), QString());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
