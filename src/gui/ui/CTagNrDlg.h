#pragma once

#include <QDialog>

#include "model/CKonfigParamData.h"
#include "ui/DialogEnv.h"

class QLineEdit;

// Tag number dialog: at most 10 characters, not only blanks; edited on a
// working copy of the configuration block, stored into the object on OK.
class CTagNrDlg : public QDialog {
    Q_OBJECT
public:
    CTagNrDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent = nullptr);

    void accept() override;

private:
    CDialogEnv m_env;
    CKonfigParamData& m_object;
    CKonfigParamData m_working;
    QLineEdit* m_c1071 = nullptr;
};
