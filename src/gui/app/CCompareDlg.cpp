/*
 * Shows the differences of two setups as a read-only table of section, field and both values,
 * under the names of both sides. The summary label appears only when CSetupCompare::Equal reports
 * the setups equal. The table is hidden only when the list is empty, so equal setups that still
 * differ in file information show both. The dialog sizes itself to the table's columns and rows,
 * within fixed limits.
 */
#include "app/CCompareDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ShellTexts.h"

namespace {
// Ids of the dialog's texts in the language module.
enum : unsigned {
    IDS_NO_DIFFERENCES = 25100,
    IDS_COMPARE_TITLE = 25103,
    IDS_SECTION = 25104,
    IDS_FIELD = 25105,
    IDS_CLOSE = 25108,
};
} // namespace

CCompareDlg::CCompareDlg(CServices& services, const std::vector<SetupDifference>& differences,
    const QString& leftName, const QString& rightName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CCompareDlg"));
    setWindowTitle(ModuleString(services, IDS_COMPARE_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* names = new QLabel(leftName + QStringLiteral(" \u2194 ") + rightName, this);
    names->setObjectName(QStringLiteral("names"));
    layout->addWidget(names);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    // Equal for the transmitter; file information may still differ below.
    const bool equal = CSetupCompare::Equal(differences);
    if (equal)
        m_summary->setText(ModuleString(services, IDS_NO_DIFFERENCES));
    // Hidden rather than left empty when the setups differ, so it takes no space.
    m_summary->setVisible(equal);
    layout->addWidget(m_summary);

    m_table = new QTableWidget(static_cast<int>(differences.size()), 4, this);
    m_table->setObjectName(QStringLiteral("differences"));
    m_table->setHorizontalHeaderLabels(
        { ModuleString(services, IDS_SECTION), ModuleString(services, IDS_FIELD), leftName, rightName });
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    for (int r = 0; r < static_cast<int>(differences.size()); ++r) {
        const SetupDifference& d = differences[static_cast<std::size_t>(r)];
        // Cell order matches the headers: section, field, left value, right value.
        const std::string cells[] = { d.section, d.field, d.left, d.right };
        for (int c = 0; c < 4; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // With no differences only the names, the summary and Close remain.
    m_table->setVisible(!differences.empty());
    layout->addWidget(m_table, 1);

    auto* buttons = new QDialogButtonBox(this);
    // Close has the reject role, so both Escape and the button close the dialog.
    QPushButton* close = buttons->addButton(ModuleString(services, IDS_CLOSE), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    if (!differences.empty()) {
        int width = 0;
        for (int c = 0; c < 4; ++c)
            width += m_table->columnWidth(c);
        // Width is the summed column widths plus 60, at most 1000; height is 160 plus 28 per row,
        // at most 600, so ten rows give 440.
        resize(std::min(width + 60, 1000), std::min(160 + 28 * static_cast<int>(differences.size()), 600));
    }
}
