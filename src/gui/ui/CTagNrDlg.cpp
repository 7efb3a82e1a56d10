/*
 * Edits the tag number of a configuration block on a copy: the copy takes the object's version and
 * contents, the line edit shows its tag, and OK passes the typed text to DdxSetTagNumber, which
 * sets it or refuses it with a message. Only an accepted value is assigned back to the object.
 */
#include "ui/CTagNrDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/Services.h"
#include "model/CSetupFieldTable.h"
#include "ui/TextIds.h"

CTagNrDlg::CTagNrDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent)
    : QDialog(parent)
    , m_env(env)
    , m_object(object)
{
    m_working.SetVersion(object.GetVersion());
    m_working.Assign(object);
    const QString label = m_env.Label(22064);
    setWindowTitle(label);
    m_c1071 = new QLineEdit(QString::fromStdString(m_working.GetTagNumber()), this);
    m_c1071->setObjectName(QStringLiteral("c1071"));
    m_c1071->setMaxLength(CKonfigParamData::kTagLength);
    m_c1071->setAccessibleName(label);
    // Takes the tooltip text id from the "tag" entry of the setup field table.
    m_c1071->setToolTip(m_env.Text(CSetupFieldTable::FindKey("tag")->tip));
    auto* form = new QFormLayout;
    form->addRow(label + QLatin1Char(':'), m_c1071);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(m_env.OkCancel(this));
}

void CTagNrDlg::accept()
{
    std::string message;
    if (!m_working.DdxSetTagNumber(m_env.services, m_c1071->text().toStdString(), message)) {
        // The message from DdxSetTagNumber is shown, the field is refocused and selected, and the
        // object stays untouched.
        m_env.Refuse(message, m_c1071);
        return;
    }
    m_object.Assign(m_working);
    QDialog::accept();
}
