#pragma once

#include <QDialog>
#include <string>

#include "model/CDeviceLibrary.h"
#include "ui/DialogEnv.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Opens a setup of the device library: the files of the library folder listed
// by their tag numbers, sorted by tag number or by date. The folder can be
// changed here only with extended access.
class CLibraryOpenDlg : public QDialog {
    Q_OBJECT
public:
    CLibraryOpenDlg(
        const CDialogEnv& env, const QString& caption, bool extendedAccess, QWidget* parent = nullptr);

    // The chosen file after OK; empty when nothing was selected.
    const std::string& GetSelectedPath() const { return m_selected; }
    const CDeviceLibrary& Library() const { return m_library; }

    // Reads the folder from the settings, lists and sorts it again.
    void Refresh();
    void accept() override;

private:
    void SortAndFill(int mode);
    void Fill();
    void ChangeDirectory();

    CDialogEnv m_env;
    CDeviceLibrary m_library { {}, {} };
    std::string m_selected;
    QLabel* m_c1088 = nullptr;
    QListWidget* m_c1607 = nullptr;
    QComboBox* m_c1609 = nullptr;
    QPushButton* m_c1038 = nullptr;
};
