/*
 * Collects Callendar-Van Dusen coefficients: four fields prefilled from
 * CallendarVanDusen::Standard, a button that resets A, B and C, a point count, and a label showing
 * the working copy's range in its unit. accept reads the fields in order and asks
 * CKundLinImport::FromCoefficients for a table. The result is kept for Table only on success. A
 * refusal shows the message and leaves the dialog open.
 */
#include "ui/CKundLinKoeffDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/Services.h"
#include "calc/CKundLinImport.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"

namespace {

QString Coefficient(double v)
{
    // 'g' with 8 significant digits switches to exponent form for small values, so 0.000001234
    // shows as 1.234e-06.
    return QString::number(v, 'g', 8);
}

} // namespace

CKundLinKoeffDlg::CKundLinKoeffDlg(const CDialogEnv& env, const CKundLinMani& working, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_working(working)
{
    setWindowTitle(m_env.Label(CKundLinImport::kCoefficientsTitle));
    const CallendarVanDusen standard = CallendarVanDusen::Standard(100.0);
    const double values[4] = { standard.r0, standard.a, standard.b, standard.c };
    const unsigned labels[4]
        = { CKundLinImport::kR0, CKundLinImport::kA, CKundLinImport::kB, CKundLinImport::kC };
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(Coefficient(values[i]), this);
        m_fields[i]->setObjectName(QStringLiteral("cvd%1").arg(i));
        m_fields[i]->setAccessibleName(m_env.Label(labels[i]));
        form->addRow(m_env.Label(labels[i]), m_fields[i]);
    }
    auto* standardButton = new QPushButton(m_env.Label(CKundLinImport::kStandardValues), this);
    standardButton->setObjectName(QStringLiteral("standard"));
    // Keeps this button from becoming the default when it takes focus, so Enter in a field still
    // goes to OK.
    standardButton->setAutoDefault(false);
    connect(standardButton, &QPushButton::clicked, this, &CKundLinKoeffDlg::OnStandardValues);
    form->addRow(QString(), standardButton);

    m_points = new QSpinBox(this);
    m_points->setObjectName(QStringLiteral("points"));
    // The lowest count is CKundLinImport::kMinPoints and the highest is the table's row count. The
    // count starts at the highest: a full table.
    m_points->setRange(CKundLinImport::kMinPoints, CKundLinTabelle::kRows);
    m_points->setValue(CKundLinTabelle::kRows);
    m_points->setAccessibleName(m_env.Label(CKundLinImport::kPoints));
    form->addRow(m_env.Label(CKundLinImport::kPoints), m_points);

    // The range the points are spread over, in the setup's unit.
    const CKonfigParamData* konfig = m_working.GetKonfigParam();
    // The unit comes from the working copy, so the range numbers and the unit symbol match.
    const bool inF = m_working.InFahrenheit();
    QString range;
    // Without a configuration the range label stays empty.
    if (konfig)
        range = CDialogEnv::Number(konfig->GetRangeStart(inF), 1) + QStringLiteral(" ... ")
            + CDialogEnv::Number(konfig->GetRangeEnd(inF), 1)
            + (inF ? QStringLiteral(" °F") : QStringLiteral(" °C"));
    auto* rangeLabel = new QLabel(range, this);
    rangeLabel->setObjectName(QStringLiteral("range"));
    form->addRow(m_env.Label(CKundLinImport::kMeasuringRange), rangeLabel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(m_env.OkCancel(this));
    m_fields[0]->setFocus();
}

void CKundLinKoeffDlg::OnStandardValues()
{
    const CallendarVanDusen standard = CallendarVanDusen::Standard(100.0);
    m_fields[1]->setText(Coefficient(standard.a));
    m_fields[2]->setText(Coefficient(standard.b));
    m_fields[3]->setText(Coefficient(standard.c));
}

void CKundLinKoeffDlg::accept()
{
    double v[4] = {};
    // Stops at the first field that does not read as a number; fields are read as R0, A, B, C.
    for (int i = 0; i < 4; ++i)
        if (!m_env.ReadNumber(m_fields[i], v[i]))
            return;
    std::string message;
    // Computes into a local table so that a refusal leaves m_table unchanged.
    CKundLinTabelle table;
    if (!CKundLinImport::FromCoefficients(
            m_env.services, m_working, { v[0], v[1], v[2], v[3] }, m_points->value(), table, message)) {
        m_env.Refuse(message, m_fields[0]);
        return;
    }
    m_table = table;
    QDialog::accept();
}
