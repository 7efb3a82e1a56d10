/*
 * Asks for the first and last fill value in two number fields, each prefilled with zero. accept
 * closes the dialog only when both fields read as numbers and the first lies below the last. It
 * then stores the pair for First and Last.
 */
#include "ui/CKundLinFuellenDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/Services.h"
#include "ui/TextIds.h"

CKundLinFuellenDlg::CKundLinFuellenDlg(const CDialogEnv& env, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
{
    setWindowTitle(m_env.Label(21840));
    m_c1502 = new QLineEdit(CDialogEnv::Number(0.0, 3), this);
    m_c1502->setObjectName(QStringLiteral("c1502"));
    m_c1503 = new QLineEdit(CDialogEnv::Number(0.0, 3), this);
    m_c1503->setObjectName(QStringLiteral("c1503"));
    auto* form = new QFormLayout;
    form->addRow(m_env.Label(ids::kFirstValue), m_c1502);
    form->addRow(m_env.Label(ids::kLastValue), m_c1503);
    m_c1502->setAccessibleName(m_env.Label(ids::kFirstValue));
    m_c1503->setAccessibleName(m_env.Label(ids::kLastValue));
    CDialogEnv::MakeNumberField(m_c1502);
    for (QLineEdit* e : { m_c1502, m_c1503 })
        e->setToolTip(m_env.Text(ids::kTipFillValues));
    CDialogEnv::MakeNumberField(m_c1503);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(m_env.OkCancel(this));
}

void CKundLinFuellenDlg::accept()
{
    double first = 0, last = 0;
    // If either field does not read as a number, the dialog stays open and neither value is
    // stored.
    if (!m_env.ReadNumber(m_c1502, first) || !m_env.ReadNumber(m_c1503, last))
        return;
    // Equal values are refused too: 5 and 5 give no range. The message is shown and focus returns
    // to the first field.
    if (first >= last) {
        m_env.services.ui.AppMessageBox(m_env.services.LoadResString(21862), MB_OK);
        m_c1502->setFocus();
        return;
    }
    m_first = first;
    m_last = last;
    QDialog::accept();
}
