#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "online/CGeraeteZustand.h"

class QLabel;
class CLostLineBar;
class CDeviceSession;
struct CServices;

// The device state monitor: one of four state texts in large bold letters,
// from the transmitter's output code and status word, once a second.
class CDeviceStatusDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 1588;

    CDeviceStatusDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent = nullptr);
    ~CDeviceStatusDlg() override;

    bool IsPolling() const { return m_timer.isActive(); }
    QString StateText() const;
    CLostLineBar* LostLineBar() const { return m_lostBar; }

public slots:
    void OnTick();

private:
    void OnLineLost();
    void Reconnect();

    CServices& m_services;
    std::unique_ptr<CDeviceSession> m_pSession;
    CGeraeteZustand m_state;
    QTimer m_timer;
    QLabel* m_text;
    QLabel* m_activity;
    CLostLineBar* m_lostBar;
};
