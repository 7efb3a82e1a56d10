#pragma once

#include <QDialog>

#include "ui/DialogEnv.h"

class QFileSystemModel;
class QLabel;
class QListWidget;
class QTreeView;

// Chooses the device library folder: a folder tree, and beside it the tag
// numbers of the library files in the folder being browsed.
class CLibraryDirDlg : public QDialog {
    Q_OBJECT
public:
    CLibraryDirDlg(const CDialogEnv& env, const QString& initialDir, QWidget* parent = nullptr);

    // The folder shown now; after OK the chosen one.
    QString Directory() const { return m_dir; }
    // Browses to a folder: the tree follows and the list shows its library files.
    void SetDirectory(const QString& dir);

    // Refuses a folder that cannot be listed; warns when it cannot be written.
    void accept() override;

private:
    void ListFiles();

    CDialogEnv m_env;
    QString m_dir;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_c1121 = nullptr;
    QLabel* m_c1088 = nullptr;
    QListWidget* m_c1607 = nullptr;
};
