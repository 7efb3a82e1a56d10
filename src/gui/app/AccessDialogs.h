#pragma once

#include <QDialog>

#include "base/Services.h"

class QLineEdit;
class QRadioButton;
class PasswordStore;

// The access level choice after the splash window: normal or extended access.
class CAccessChoiceDlg : public QDialog {
    Q_OBJECT
public:
    CAccessChoiceDlg(CServices& services, QWidget* parent);
    // 0 normal access, 1 extended access.
    int Selection() const;
    void SetSelection(int index);

private:
    QRadioButton* m_normal;
    QRadioButton* m_extended;
};

// Asks for the extended-access password; OK only when it matches (no
// message either way: a wrong entry closes the dialog as Cancel).
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    CPasswordDlg(CServices& services, PasswordStore& store, QWidget* parent);
    QLineEdit* Edit() const { return m_edit; }
    void accept() override;

private:
    CServices& m_services;
    PasswordStore& m_store;
    QLineEdit* m_edit;
};

// Changes the password: current password and the new one twice. A wrong
// current password or a mismatching repetition is refused with a message;
// the dialog stays open with the focus in the field to correct.
class CChangePasswordDlg : public QDialog {
    Q_OBJECT
public:
    CChangePasswordDlg(CServices& services, PasswordStore& store, QWidget* parent);
    QLineEdit* Current() const { return m_current; }
    QLineEdit* New() const { return m_new; }
    QLineEdit* Repeat() const { return m_repeat; }
    void accept() override;

private:
    void Refuse(unsigned textId, QLineEdit* field);

    CServices& m_services;
    PasswordStore& m_store;
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
};
