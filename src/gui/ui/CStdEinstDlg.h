#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/CPortTable.h"
#include "model/CStdEinstData.h"
#include "ui/DialogEnv.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SerialPortWatch;

// Program settings: tool bar and status bar, the COM port with its device
// path and availability, the user interface language and the undo depth.
// Edits a working copy and stores it into the settings object on OK; the
// caller writes the profile and applies the bars. A COM number pointed at an
// adapter is written to the profile by OK itself.
class CStdEinstDlg : public QDialog {
    Q_OBJECT
public:
    CStdEinstDlg(const CDialogEnv& env, CStdEinstData& settings, SerialBackendFactory factory,
        QWidget* parent = nullptr);

    // Port index the program's own connection holds: it counts as available.
    void SetOwnPort(int index);
    // Opened by the connection code: the port must be available even when
    // it was not changed (the point is to pick one that opens).
    void SetPortRequired(bool required) { m_bPortRequired = required; }

    void accept() override;

    QComboBox* PortBox() const { return m_c1522; }
    ~CStdEinstDlg() override;

    QComboBox* AdapterBox() const { return m_adapters; }
    QPushButton* CheckButton() const { return m_check; }
    // Runs "Verbindung prüfen" on the chosen port and shows its report.
    void CheckPort();

private:
    void FillPorts();
    bool IsAvailable(int index) const;
    // The adapters present, by maker, model and serial number.
    void FillAdapters();
    // Shows the adapter the chosen COM number points at, if any.
    void ShowAdapterOfPort();
    // The user picked an adapter: the chosen COM number takes its stable path.
    void AdapterPicked(int index);
    // An adapter picked for COMn that is not the device COMn names now.
    bool NewlyPicked(int index) const;
    // OK with an adapter newly picked for the port that is to be used: it is
    // stored only when it opens, or when the user says so (storeAnyway);
    // "No" keeps the port's old path. false: back to the dialog.
    bool ConfirmNewAdapter(int port, bool& storeAnyway);
    // The path of COMn as OK would store it.
    std::string PathOf(int index) const;

    CDialogEnv m_env;
    CStdEinstData& m_settings;
    SerialBackendFactory m_factory;
    int m_nOwnPort = -1;
    bool m_bPortRequired = false;
    QCheckBox* m_c1520 = nullptr;
    QCheckBox* m_c1521 = nullptr;
    QCheckBox* m_c2118 = nullptr;
    QComboBox* m_c1522 = nullptr;
    QComboBox* m_c1557 = nullptr;
    QPushButton* m_check = nullptr;
    QComboBox* m_adapters = nullptr;
    std::vector<SerialAdapter> m_present;
    // Adapters plugged in or pulled out refresh the lists while the dialog is open.
    std::unique_ptr<SerialPortWatch> m_watch;
    // Paths picked by adapter, written on OK; empty where nothing was picked.
    std::array<std::string, CPortTable::kPortCount> m_assigned;
    QLineEdit* m_c1750 = nullptr;
};
