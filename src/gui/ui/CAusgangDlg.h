#pragma once

#include <QDialog>

#include "model/CKonfigParamData.h"
#include "ui/DialogEnv.h"

class CKundLinData;
class QButtonGroup;

// Output parameters dialog: output option and falling output of a
// configuration block, edited on a working copy. With the customer
// linearization configured, OK first runs the recomputation that the changed
// direction needs, on a copy, and stays open when it is refused.
class CAusgangDlg : public QDialog {
    Q_OBJECT
public:
    CAusgangDlg(const CDialogEnv& env, CKonfigParamData& object, QWidget* parent = nullptr);

    void accept() override;

private:
    CDialogEnv m_env;
    CKonfigParamData& m_object;
    CKonfigParamData m_working;
    QButtonGroup* m_option = nullptr;
    QButtonGroup* m_falling = nullptr;
};
