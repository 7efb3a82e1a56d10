#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "online/COnlineMessung.h"

class QLabel;
class CLostLineBar;
class COnlineTrend;
class CDeviceSession;
struct CServices;

// The online measurement window: the measured value in large digits with its
// unit, the status line and the measuring range, read once a second.
class COnlineDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 223;

    COnlineDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent = nullptr);
    ~COnlineDlg() override;

    bool IsPolling() const { return m_timer.isActive(); }
    QString ValueText() const;
    QString UnitText() const;
    QString StatusText() const;
    QString RangeText() const;
    COnlineTrend* Trend() const { return m_trend; }
    CLostLineBar* LostLineBar() const { return m_lostBar; }

public slots:
    // One reading; the timer calls it once a second after a complete start.
    void OnTick();

private:
    void ShowTexts();
    // The line went or a reading failed: polling stops, the bar offers to
    // connect again; Reconnect goes on with the same window and trend.
    void OnLineLost();
    void Reconnect();

    CServices& m_services;
    std::unique_ptr<CDeviceSession> m_pSession;
    COnlineMessung m_measuring;
    QTimer m_timer;
    QLabel* m_value;
    QLabel* m_unit;
    QLabel* m_activity;
    QLabel* m_status;
    QLabel* m_range;
    QLabel* m_extra;
    COnlineTrend* m_trend;
    CLostLineBar* m_lostBar;
};
