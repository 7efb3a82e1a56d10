#pragma once

#include <QDialog>
#include <string>

#include "ui/DialogEnv.h"

// Shows the file name under which a setup goes into the device library: the
// lowest free number of the library folder.
class CLibrarySaveDlg : public QDialog {
    Q_OBJECT
public:
    CLibrarySaveDlg(const CDialogEnv& env, QWidget* parent = nullptr);

    // Empty when no number is free or the folder cannot be listed.
    const std::string& GetProposedPath() const { return m_proposed; }

private:
    CDialogEnv m_env;
    std::string m_proposed;
};
