/*
 * Edits a customer linearization table in a CKundLinGrid, working on a copy of a CKundLinMani.
 * Each grid change is a step on the dialog's own QUndoStack. Typing is committed through a
 * zero-delay timer, and each tool action first commits pending edits, changes the grid, then
 * commits its own named step. Imports and coefficient fills are checked through
 * CKundLinImport::Store before they reach the grid, while export, the chart and OK go through
 * Exchange, which reads the grid into the working copy and reports the first faulty row. accept
 * also recomputes the setup when customer linearization is active, and only then assigns the
 * working copy to the object.
 */
#include "ui/CKundLinDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <utility>

#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "calc/CKennlinie.h"
#include "calc/CKundLinImport.h"
#include "calc/CKundLinTabelle.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "ui/CKundLinFehlerDlg.h"
#include "ui/CKundLinFuellenDlg.h"
#include "ui/CKundLinGrid.h"
#include "ui/CKundLinKoeffDlg.h"
#include "ui/TextIds.h"

namespace {

// One step of the editor's undo list: the grid before and after it.
class GridStep : public QUndoCommand {
public:
    GridStep(CKundLinDlg& dlg, const QString& name, QStringList before, QStringList after)
        : QUndoCommand(name)
        , m_dlg(dlg)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo() override { m_dlg.Restore(m_before); }
    // QUndoStack::push calls redo at once; m_recorded turns that first call into a no-op, and
    // later redos restore m_after.
    void redo() override
    {
        // The grid already shows the step when it is recorded.
        if (m_recorded)
            m_dlg.Restore(m_after);
        m_recorded = true;
    }

private:
    CKundLinDlg& m_dlg;
    QStringList m_before;
    QStringList m_after;
    bool m_recorded = false;
};

// The value a four-decimal cell shows; empty cells as the grid reads them.
double AsCell(double v)
{
    // shown starts as kEmptyCell, so a formatted text that ParseCell cannot read gives the
    // empty-cell value.
    double shown = CKundLinTabelle::kEmptyCell;
    CKundLinTabelle::ParseCell(CKundLinTabelle::FormatCell(v), shown);
    return shown;
}

} // namespace

CKundLinDlg::CKundLinDlg(const CDialogEnv& env, CKundLinMani& object, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_object(object)
{
    // All editing works on m_working; m_object changes only in accept.
    m_working.Assign(object);
    setWindowTitle(m_env.Label(21872));

    const CKonfigParamData* konfig = m_working.GetKonfigParam();
    // Without a configuration block both flags are false, which selects the non-resistance value
    // header and °C.
    const bool resistance = konfig && konfig->IsResistanceInput();
    const bool inF = konfig && konfig->IsFahrenheit();
    m_grid = new CKundLinGrid(this);
    m_grid->setObjectName(QStringLiteral("c2108"));
    m_grid->setToolTip(m_env.Text(ids::kTipCustomerTable));
    m_grid->Initialize(m_env.Label(resistance ? 21834 : 21833),
        inF ? QStringLiteral("T / °F") : QStringLiteral("T / °C"), m_env.Text(ids::kBadCell));
    CKundLinTabelle table;
    table.LoadFrom(m_working);
    m_grid->WriteFrom(table);

    auto* tools = new QHBoxLayout;
    auto button = [&](const char* name, unsigned bitmap, unsigned tip, void (CKundLinDlg::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        const QString text = m_env.Label(tip);
        b->setToolTip(text);
        b->setAccessibleName(text);
        if (!m_env.SetBitmap(b, bitmap))
            b->setText(text);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
    };
    button("c1862", 1006, 21837, &CKundLinDlg::OnInsertRow);
    button("c1863", 1007, 21838, &CKundLinDlg::OnDeleteRow);
    button("c1864", 1005, 21840, &CKundLinDlg::OnFillValues);
    button("c1865", 303, 21839, &CKundLinDlg::OnShowCharacteristic);
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("c3"));
    clear->setText(m_env.Label(ids::kClearTable));
    connect(clear, &QToolButton::clicked, this, &CKundLinDlg::OnClearTable);
    tools->addWidget(clear);
    tools->addStretch();

    // Undo and redo of the grid's steps, with the document's menu texts.
    m_undo = new QUndoStack(this);
    // m_cells is the baseline the first Commit compares against. It is taken after the grid is
    // loaded, so loading the table is not an undo step.
    m_cells = Snapshot();
    auto stepButton = [&](const char* name, unsigned text, const QKeySequence& keys, bool undo) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        // The '&' mnemonic marker of the menu text is removed; the button starts disabled until
        // canUndoChanged or canRedoChanged enables it.
        const QString label = m_env.Label(text).remove(QLatin1Char('&'));
        b->setText(label);
        b->setShortcut(keys);
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, m_undo, undo ? &QUndoStack::undo : &QUndoStack::redo);
        connect(m_undo, undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, b,
            &QWidget::setEnabled);
        connect(m_undo, undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, b,
            [b, label](const QString& step) { b->setToolTip(step.isEmpty() ? label : label + ": " + step); });
        b->setToolTip(label);
        tools->addWidget(b);
    };
    stepButton("undo", 21626, QKeySequence::Undo, true);
    stepButton("redo", 21629, QKeySequence::Redo, false);
    // Connected after the constructor's WriteFrom, so the initial fill records nothing. Restore
    // sets m_restoring, so undo and redo are not recorded again.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        // Typing or pasting changes cell after cell: one step per event.
        if (m_restoring || m_commitPending)
            return;
        m_commitPending = true;
        // Every itemChanged before the event loop runs the timer folds into the one queued commit.
        QTimer::singleShot(0, this, [this] { Commit(m_env.Label(CKundLinImport::kEditCells)); });
    });

    auto* fills = new QHBoxLayout;
    auto fillButton = [&](const char* name, unsigned text, void (CKundLinDlg::*slot)()) {
        auto* b = new QPushButton(m_env.Label(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        fills->addWidget(b);
    };
    fillButton("cvd", CKundLinImport::kFromCoefficients, &CKundLinDlg::OnFromCoefficients);
    fillButton("import", CKundLinImport::kImport, &CKundLinDlg::OnImport);
    fillButton("export", CKundLinImport::kExport, &CKundLinDlg::OnExport);
    fills->addStretch();

    auto* top = new QVBoxLayout(this);
    top->addLayout(tools);
    top->addWidget(m_grid, 1);
    top->addLayout(fills);
    top->addWidget(m_env.OkCancel(this));
    resize(460, 660);
}

QStringList CKundLinDlg::Snapshot() const
{
    QStringList cells;
    // Row-major: cell (r, c) is at index 2*r + c, the layout Restore reads back.
    for (int r = 0; r < CKundLinGrid::kRows; ++r)
        for (int c = 0; c < 2; ++c)
            cells << m_grid->CellText(r, c);
    return cells;
}

void CKundLinDlg::Restore(const QStringList& cells)
{
    m_restoring = true;
    for (int r = 0; r < CKundLinGrid::kRows; ++r)
        for (int c = 0; c < 2; ++c)
            m_grid->SetCellText(r, c, cells.value(2 * r + c));
    // Row 0 with empty text is the same call Exchange makes after a good table.
    m_grid->MarkRow(0, {});
    m_cells = cells;
    m_restoring = false;
}

void CKundLinDlg::Commit(const QString& name)
{
    // Clearing the flag here means a timer commit queued before an explicit Commit finds nothing
    // new when it runs.
    m_commitPending = false;
    QStringList now = Snapshot();
    // No step is recorded when the grid equals the last recorded state, for example the leading
    // commit of a tool action with nothing typed.
    if (now == m_cells)
        return;
    QStringList before = std::exchange(m_cells, now);
    m_undo->push(new GridStep(*this, name, std::move(before), std::move(now)));
}

QString CKundLinDlg::CommandName(unsigned id) const
{
    QString name = m_env.Label(id);
    // Drops a trailing "...", so "Import..." names the step "Import".
    if (name.endsWith(QStringLiteral("...")))
        name.chop(3);
    return name;
}

bool CKundLinDlg::ApplyTable(const CKundLinTabelle& table, unsigned command, const std::string& refusalPrefix)
{
    // The grid will show four decimals; the check sees what OK would read.
    CKundLinTabelle cells = table;
    for (int i = 0; i < CKundLinTabelle::kRows; ++i) {
        cells.m_dValue[i] = AsCell(cells.m_dValue[i]);
        cells.m_dTemperature[i] = AsCell(cells.m_dTemperature[i]);
    }
    // Store runs on a copy, so a refused table leaves m_working untouched; on success the copy is
    // dropped and the grid holds the new table until OK reads it.
    CKundLinMani copy;
    copy.Assign(m_working);
    std::string message;
    if (!CKundLinImport::Store(m_env.services, cells, copy, message)) {
        m_env.Refuse(refusalPrefix + message, m_grid);
        return false;
    }
    // Pending typing becomes its own step first, so the named step covers only the new table.
    Commit(m_env.Label(CKundLinImport::kEditCells));
    m_grid->WriteFrom(cells);
    m_grid->MarkRow(0, {});
    Commit(CommandName(command));
    return true;
}

void CKundLinDlg::OnFromCoefficients()
{
    CKundLinKoeffDlg dlg(m_env, m_working, this);
    dlg.setObjectName(QStringLiteral("coefficients"));
    if (dlg.exec() == QDialog::Accepted)
        ApplyTable(dlg.Table(), CKundLinImport::kFromCoefficients, {});
}

bool CKundLinDlg::ImportFile(const QString& path)
{
    CKundLinTabelle table;
    std::string message;
    if (!CKundLinImport::ReadCsvFile(
            m_env.services, m_working, QFile::encodeName(path).toStdString(), table, message)) {
        m_env.Refuse(message, m_grid);
        return false;
    }
    // A refused check is shown with the cannot-import text in front of its message.
    return ApplyTable(
        table, CKundLinImport::kImport, m_env.services.LoadResString(CKundLinImport::kCannotImport) + "\n");
}

bool CKundLinDlg::ExportFile(const QString& path)
{
    // The table as OK would store it; a faulty table is shown as on OK.
    if (!Exchange())
        return false;
    std::string message;
    if (!CKundLinImport::WriteCsvFile(
            m_env.services, m_working, QFile::encodeName(path).toStdString(), message)) {
        m_env.Refuse(message, m_grid);
        return false;
    }
    return true;
}

void CKundLinDlg::OnImport()
{
    QFileDialog dlg(
        this, CommandName(CKundLinImport::kImport), QString(), m_env.Text(CKundLinImport::kFileFilter));
    dlg.setObjectName(QStringLiteral("importFile"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        ImportFile(dlg.selectedFiles().first());
}

void CKundLinDlg::OnExport()
{
    QFileDialog dlg(
        this, CommandName(CKundLinImport::kExport), QString(), m_env.Text(CKundLinImport::kFileFilter));
    dlg.setObjectName(QStringLiteral("exportFile"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        ExportFile(dlg.selectedFiles().first());
}

void CKundLinDlg::OnInsertRow()
{
    // Without a current row, nothing is inserted and nothing is committed.
    if (m_grid->currentRow() < 0)
        return;
    Commit(m_env.Label(CKundLinImport::kEditCells));
    m_grid->InsertEmptyRow(m_grid->currentRow());
    Commit(CommandName(21837));
}

void CKundLinDlg::OnDeleteRow()
{
    if (m_grid->currentRow() < 0)
        return;
    Commit(m_env.Label(CKundLinImport::kEditCells));
    m_grid->DeleteRow(m_grid->currentRow());
    Commit(CommandName(21838));
}

void CKundLinDlg::OnFillValues()
{
    CKundLinFuellenDlg dlg(m_env, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CKundLinTabelle table;
    // When FillValues fails, nothing is committed and the grid keeps its cells.
    if (table.FillValues(dlg.First(), dlg.Last())) {
        Commit(m_env.Label(CKundLinImport::kEditCells));
        m_grid->WriteFrom(table);
        Commit(CommandName(21840));
    }
}

void CKundLinDlg::OnClearTable()
{
    Commit(m_env.Label(CKundLinImport::kEditCells));
    // A default table has no values, so writing it clears the grid.
    m_grid->WriteFrom(CKundLinTabelle());
    Commit(CommandName(ids::kClearTable));
}

bool CKundLinDlg::CheckCells()
{
    // A cell that is not a number would read as empty and vanish unnoticed.
    for (int r = 0; r < CKundLinGrid::kRows; ++r)
        for (int c = 0; c < 2; ++c)
            if (m_grid->IsBadCell(r, c)) {
                const std::string row = std::to_string(r + 1);
                m_env.Refuse(m_env.services.LoadResString(c == 0 ? 21827
                                     : m_working.InFahrenheit()  ? 21831
                                                                 : 21829)
                        + " " + row + "!\n" + m_env.services.LoadResString(21828),
                    m_grid);
                m_grid->setCurrentCell(r, c);
                return false;
            }
    return true;
}

bool CKundLinDlg::Exchange()
{
    if (!CheckCells())
        return false;
    CKundLinTabelle table;
    m_grid->ReadInto(table);
    CKundLinTabelle::CheckResult check;
    std::string message;
    // StoreTo validates the table and, on success, writes it into m_working.
    if (table.StoreTo(m_env.services, m_working, check, message)) {
        m_grid->MarkRow(0, {});
        return true;
    }
    // A failure tied to a row marks that row with its detail, shows the error dialog and gives
    // focus back to the grid. Any other failure shows the message.
    if (check.row != 0) {
        m_grid->MarkRow(
            check.row, QString::fromStdString(CKundLinTabelle::CheckDetail(m_env.services, check.code)));
        CKundLinFehlerDlg error(m_env, check.row, check.code, this);
        error.exec();
        m_grid->setFocus();
        return false;
    }
    m_env.Refuse(message, m_grid);
    return false;
}

void CKundLinDlg::FillChart(ondemand::ChartDialog& chart, const CKennlinie& k)
{
    // Two series and three axes are copied from the characteristic, then every point of each
    // series.
    for (int s = 0; s < 2; ++s)
        chart.SetSeriesName(s, QString::fromStdString(k.m_seriesName[s]));
    for (int a = 0; a < 3; ++a) {
        const CKennlinie::Achse& axis = k.m_axis[a];
        chart.SetAxis(a, QString::fromStdString(axis.title), QString::fromStdString(axis.label),
            QString::fromStdString(axis.unit), axis.decimals);
        chart.SetAxisRange(a, axis.from, axis.to);
    }
    for (int s = 0; s < 2; ++s)
        for (const auto& [x, y] : k.m_points[s])
            chart.AddPoint(s, x, y);
}

void CKundLinDlg::OnShowCharacteristic()
{
    if (!Exchange())
        return;
    CKundLinTabelle table;
    // The grid is read again after Exchange to build the characteristic; if Build fails or the
    // module cannot be loaded, this method returns without showing anything.
    m_grid->ReadInto(table);
    CKennlinie k;
    if (!k.Build(m_env.services, table, m_working))
        return;
    ondemand::Module* module = ondemand::Load();
    if (!module)
        return;
    // The unique_ptr owns the chart, which is destroyed when this method returns after Exec.
    const std::unique_ptr<ondemand::ChartDialog> chart = module->CreateChart(m_env.Text(ids::kOk), this);
    chart->Widget()->setObjectName(QStringLiteral("chart"));
    chart->Widget()->setWindowTitle(m_env.Text(ids::kChartTitle));
    FillChart(*chart, k);
    chart->Exec();
}

void CKundLinDlg::accept()
{
    if (!Exchange())
        return;
    CKonfigParamData* konfig = m_working.GetKonfigParam();
    const CKundLinData* data = m_working.GetKundLin();
    // The setup is recomputed only for a configuration with customer linearization and a defined
    // table; a refused computation keeps the editor open.
    if (konfig && data && konfig->IsCustomerLinearization() && data->IsDefined()) {
        // The document recomputes after OK; a table the computation refuses
        // keeps the editor open with what was entered.
        CEingangRechner calc(*konfig, m_env.services);
        calc.LoadFromObject();
        if (!calc.ComputeSetup(0, data))
            return;
    }
    // The only place where the edited table reaches the document's object.
    m_object.Assign(m_working);
    QDialog::accept();
}
