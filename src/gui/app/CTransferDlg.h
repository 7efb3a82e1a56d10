#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "app/QtInteraction.h"

class CPercentBar;
class CTransferRun;
class QLabel;
class QPushButton;
class QTimer;
struct CServices;

// The modal progress window of a receive or send: status text, percent bar
// and the start button. It starts by itself, then runs the transfer one step
// per turn of the event loop (a zero-interval timer), so the window repaints
// and Cancel works; Cancel while running asks the core's question first.
class CTransferDlg : public QDialog, public QtInteraction::ProgressSink {
    Q_OBJECT
public:
    // titles: the status text before the start and while running.
    CTransferDlg(CServices& services, CTransferRun& run, const QString& startTitle, const QString& runTitle,
        QWidget* parent);
    ~CTransferDlg() override;

    CPercentBar* Bar() const { return m_bar; }
    QLabel* Status() const { return m_status; }
    QPushButton* StartButton() const { return m_start; }
    bool IsRunning() const { return m_running; }

    // ProgressSink: the core's progress of the running transfer.
    void Begin(const std::string& title) override;
    void Set(int percent) override;
    void End() override;
    bool CancelRequested() override { return false; }

    void reject() override;

private:
    void OnStart();
    void OnTick();

    CTransferRun& m_run;
    QString m_runTitle;
    CPercentBar* m_bar;
    QLabel* m_status;
    QPushButton* m_start;
    QTimer* m_timer;
    QElapsedTimer m_sinceRepaint;
    bool m_running = false;
    bool m_inStep = false;
};
