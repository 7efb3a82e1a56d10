#pragma once

#include <QDialog>
#include <memory>

#include "online/CGeraeteService.h"

class QButtonGroup;
class CLostLineBar;
class QLabel;
class QPushButton;
class CDeviceSession;
struct CServices;

// The device service dialog: output adjustment at 3.8 and 20.5 mA and input
// calibration against 100 mV or 402 Ohm. The procedures run step by step from
// the event loop; OK puts the configuration words 0 to 7 back, Cancel (also
// Escape, the close box, or the program ending) words 0 to 7 and 9 to 14.
class CServiceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 295;
    enum Button {
        kOutputCheck = 2116,
        kOutputAdjust = 2115,
        kInputCheck = 2111,
        kInputCalibrate = 2110,
        kAux = 2117
    };

    CServiceDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent = nullptr);
    ~CServiceDlg() override;

    // Reads the backups (status window 21696); a failure is reported and
    // leaves the procedures disabled.
    bool Start();
    bool IsRunning() const { return m_task.IsValid(); }
    QPushButton* ButtonById(Button id) const;
    void SetOutputPoint(int point);
    void SetInputReference(int reference);
    QString StatusText() const;
    CLostLineBar* LostLineBar() const { return m_lostBar; }

public slots:
    void accept() override;
    void reject() override;

private:
    void Run(Button id);
    void Advance(ServiceAnswer answer);
    ServiceAnswer Handle(const ServiceRequest& r);
    void ShowStatus(const QString& text);
    void CloseStatus();
    void EnableButtons(bool enable);
    // The line went: the procedures wait (Cancel stays, its restore then says
    // what could not be put back); Reconnect goes on with the backups kept.
    void OnLineLost();
    void Reconnect();
    bool End(bool keepCalibration, unsigned statusText);

    CServices& m_services;
    // As Cancel, without the status window, when the window ends without OK
    // or Cancel.
    void RestoreOnEnd();

    std::unique_ptr<CDeviceSession> m_pSession;
    std::unique_ptr<CGeraeteService> m_pService;
    ServiceTask m_task;
    bool m_bEnded = false;
    QButtonGroup* m_output;
    QButtonGroup* m_input;
    QButtonGroup* m_buttons;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    CLostLineBar* m_lostBar;
    std::unique_ptr<QDialog> m_status;
    QLabel* m_statusText = nullptr;
};
