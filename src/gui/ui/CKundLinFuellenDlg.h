#pragma once

#include <QDialog>

#include "ui/DialogEnv.h"

class QLineEdit;

// Asks for the first and last value with which the value column is filled
// in 39 equal steps; the first must lie below the last.
class CKundLinFuellenDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKundLinFuellenDlg(const CDialogEnv& env, QWidget* parent = nullptr);

    void accept() override;
    double First() const { return m_first; }
    double Last() const { return m_last; }

private:
    CDialogEnv m_env;
    QLineEdit* m_c1502 = nullptr;
    QLineEdit* m_c1503 = nullptr;
    double m_first = 0.0;
    double m_last = 0.0;
};
