#include "ui/CKundLinDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Services.h"
#include "calc/CEingangRechner.h"
#include "calc/CKennlinie.h"
#include "calc/CKundLinTabelle.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "ui/CKennlinieDlg.h"
#include "ui/CKundLinFehlerDlg.h"
#include "ui/CKundLinFuellenDlg.h"
#include "ui/CKundLinGrid.h"
#include "ui/TextIds.h"

CKundLinDlg::CKundLinDlg(const CDialogEnv& env, CKundLinMani& object, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_object(object)
{
    m_working.Assign(object);
    setWindowTitle(m_env.Label(21872));

    const CKonfigParamData* konfig = m_working.GetKonfigParam();
    const bool resistance = konfig && konfig->IsResistanceInput();
    const bool inF = konfig && konfig->IsFahrenheit();
    m_grid = new CKundLinGrid(this);
    m_grid->setObjectName(QStringLiteral("c2108"));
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

    auto* top = new QVBoxLayout(this);
    top->addLayout(tools);
    top->addWidget(m_grid, 1);
    top->addWidget(m_env.OkCancel(this));
    resize(420, 640);
}

void CKundLinDlg::OnInsertRow()
{
    if (m_grid->currentRow() >= 0)
        m_grid->InsertEmptyRow(m_grid->currentRow());
}

void CKundLinDlg::OnDeleteRow()
{
    if (m_grid->currentRow() >= 0)
        m_grid->DeleteRow(m_grid->currentRow());
}

void CKundLinDlg::OnFillValues()
{
    CKundLinFuellenDlg dlg(m_env, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CKundLinTabelle table;
    if (table.FillValues(dlg.First(), dlg.Last()))
        m_grid->WriteFrom(table);
}

void CKundLinDlg::OnClearTable()
{
    m_grid->WriteFrom(CKundLinTabelle());
}

bool CKundLinDlg::CheckCells()
{
    // A cell that is not a number would read as empty and vanish unnoticed.
    for (int r = 0; r < CKundLinGrid::kRows; ++r)
        for (int c = 0; c < 2; ++c)
            if (m_grid->IsBadCell(r, c)) {
                const std::string row = std::to_string(r + 1);
                m_env.Refuse(m_env.services.LoadResString(c == 0 ? 21827 : 21829) + " " + row + "!\n"
                        + m_env.services.LoadResString(21828),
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
    if (table.StoreTo(m_env.services, m_working, check, message)) {
        m_grid->MarkRow(0, {});
        return true;
    }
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

void CKundLinDlg::FillChart(CKennlinieDlg& chart, const CKennlinie& k)
{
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
    m_grid->ReadInto(table);
    CKennlinie k;
    if (!k.Build(m_env.services, table, m_working))
        return;
    CKennlinieDlg chart(m_env.Text(ids::kOk), this);
    chart.setObjectName(QStringLiteral("chart"));
    chart.setWindowTitle(m_env.Text(ids::kChartTitle));
    FillChart(chart, k);
    chart.exec();
}

void CKundLinDlg::accept()
{
    if (!Exchange())
        return;
    CKonfigParamData* konfig = m_working.GetKonfigParam();
    const CKundLinData* data = m_working.GetKundLin();
    if (konfig && data && konfig->IsCustomerLinearization() && data->IsDefined()) {
        // The document recomputes after OK; a table the computation refuses
        // keeps the editor open with what was entered.
        CEingangRechner calc(*konfig, m_env.services);
        calc.LoadFromObject();
        if (!calc.ComputeSetup(0, data))
            return;
    }
    m_object.Assign(m_working);
    QDialog::accept();
}
