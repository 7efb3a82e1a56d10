#pragma once

#include <QDialog>

#include "ui/DialogEnv.h"

class QLabel;
class QListWidget;
class QPushButton;

// Error dialog of the customer table check: the row in the main text, the
// check code's text as the one line of a detail list that button 2130 shows
// and hides (hidden at first).
class CKundLinFehlerDlg : public QDialog {
    Q_OBJECT
public:
    CKundLinFehlerDlg(const CDialogEnv& env, int row, int code, QWidget* parent = nullptr);

    void ToggleDetails();
    bool DetailsShown() const;
    QString MainText() const;
    QString DetailText() const;

private:
    QLabel* m_c1573 = nullptr;
    QListWidget* m_details = nullptr;
    QPushButton* m_c2130 = nullptr;
};
