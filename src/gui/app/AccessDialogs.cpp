/*
 * Builds the dialogs that control access: a choice between normal and extended access, a password
 * prompt, and a password change form. Helpers in the anonymous namespace give each dialog an
 * OK/Cancel box wired to accept and reject, masked password fields limited to the store's maximum
 * length, and labelled form rows. Both password dialogs override accept so entries are checked
 * against a shared PasswordStore before the dialog closes. The prompt shows a message on a wrong
 * password and then closes as rejected; the change form stays open on a refused entry.
 */
#include "app/AccessDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/PasswordStore.h"
#include "app/ShellTexts.h"

namespace {

// The box is parented to the dialog; its OK runs the dialog's accept, which the password dialogs
// override.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit* PasswordEdit(const QString& label, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(PasswordStore::kMaxLength);
    // The accessible name is the label without access-key marker and colon, so "&Password:"
    // becomes "Password".
    edit->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return edit;
}

void AddRow(QFormLayout* form, const QString& text, QLineEdit* edit)
{
    auto* label = new QLabel(text);
    // The buddy lets the label's access key put the focus into the field.
    label->setBuddy(edit);
    form->addRow(label, edit);
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

CAccessChoiceDlg::CAccessChoiceDlg(CServices& services, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ModuleString(services, IDS_ACCESS_CAPTION));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ModuleString(services, IDS_ACCESS_PROMPT)));
    m_normal = new QRadioButton(ModuleString(services, IDS_ACCESS_NORMAL_BUTTON));
    m_extended = new QRadioButton(ModuleString(services, IDS_ACCESS_EXTENDED_BUTTON));
    auto* group = new QButtonGroup(this);
    group->addButton(m_normal, 0);
    group->addButton(m_extended, 1);
    // Normal access is preselected, so OK without any choice gives Selection() 0.
    m_normal->setChecked(true);
    layout->addWidget(m_normal);
    layout->addWidget(m_extended);
    layout->addWidget(OkCancel(this));
}

int CAccessChoiceDlg::Selection() const
{
    // Anything other than extended checked counts as normal.
    return m_extended->isChecked() ? 1 : 0;
}

void CAccessChoiceDlg::SetSelection(int index)
{
    (index == 1 ? m_extended : m_normal)->setChecked(true);
}

CPasswordDlg::CPasswordDlg(CServices& services, PasswordStore& store, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_store(store)
{
    setWindowTitle(ModuleString(services, IDS_PASSWORD_CAPTION));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ModuleString(services, IDS_PASSWORD_PROMPT)));
    auto* form = new QFormLayout;
    const QString label = ModuleString(services, IDS_PASSWORD_LABEL);
    m_edit = PasswordEdit(label, this);
    AddRow(form, label, m_edit);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

void CPasswordDlg::accept()
{
    // Only a password the store verifies closes the dialog as accepted.
    if (m_store.Verify(Text(m_edit))) {
        QDialog::accept();
        return;
    }
    // The program ends after a wrong password: the user is told why first.
    m_services.ui.AppMessageBox(m_services.LoadResString(IDS_WRONG_PASSWORD), MB_OK | MB_ICONSTOP);
    // A wrong password ends with the same result as Cancel, after the message.
    QDialog::reject();
}

CChangePasswordDlg::CChangePasswordDlg(CServices& services, PasswordStore& store, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_store(store)
{
    setWindowTitle(ModuleString(services, IDS_CHANGE_PASSWORD_CAPTION));
    auto* form = new QFormLayout;
    const QString current = ModuleString(services, IDS_CURRENT_PASSWORD);
    const QString fresh = ModuleString(services, IDS_NEW_PASSWORD);
    const QString repeat = ModuleString(services, IDS_REPEAT_PASSWORD);
    m_current = PasswordEdit(current, this);
    m_new = PasswordEdit(fresh, this);
    m_repeat = PasswordEdit(repeat, this);
    AddRow(form, current, m_current);
    AddRow(form, fresh, m_new);
    AddRow(form, repeat, m_repeat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

void CChangePasswordDlg::accept()
{
    // A refused entry is said and the dialog stays open at the field to
    // correct: closing silently left the user believing the change was made.
    if (!m_store.Verify(Text(m_current))) {
        Refuse(IDS_WRONG_PASSWORD, m_current);
        return;
    }
    // Checked only after the current password passed, so a wrong current password is reported
    // first.
    if (Text(m_new) != Text(m_repeat)) {
        Refuse(IDS_PASSWORD_REPEAT_DIFFERS, m_repeat);
        return;
    }
    // If the store cannot save the new password, the dialog closes as rejected without a message.
    if (m_store.Store(Text(m_new)))
        QDialog::accept();
    else
        QDialog::reject();
}

void CChangePasswordDlg::Refuse(unsigned textId, QLineEdit* field)
{
    m_services.ui.AppMessageBox(m_services.LoadResString(textId), MB_OK | MB_ICONEXCLAMATION);
    // Focus plus selection let the user overtype the refused entry at once.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}
