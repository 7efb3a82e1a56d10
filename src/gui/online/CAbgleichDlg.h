#pragma once

#include <QDialog>
#include <memory>

#include "online/CAusgangsTrimm.h"

class QLabel;
class QPushButton;
class CLostLineBar;
class QSpinBox;
class CDeviceSession;
struct CServices;

// The output current trim dialog: 4 mA and 20 mA trims and their common
// shift in steps of 7.5 uA, written by Apply; Cancel (also Escape, the close
// box, or the program ending) puts back the values the device had at opening.
class CAbgleichDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 300;

    CAbgleichDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent = nullptr);
    ~CAbgleichDlg() override;

    // Reads words 10, 13 and 14; on failure shows 21360/21362 and returns
    // false (the dialog is then not shown).
    bool Start();

    QSpinBox* Spin(CAusgangsTrimm::Spin spin) const;
    // The displayed value of control 2120 to 2124.
    QString Shown(int control) const;
    const CAusgangsTrimm& Trim() const { return *m_pTrim; }
    CLostLineBar* LostLineBar() const { return m_lostBar; }

public slots:
    void Apply();
    void Reset();
    void accept() override;
    void reject() override;

private:
    void OnSpin(CAusgangsTrimm::Spin spin, int value);
    void ShowValues();
    // The line went: the trims wait (Cancel stays, its restore then says what
    // could not be put back); Reconnect goes on with the opening values kept.
    void OnLineLost();
    void Reconnect();
    void EnableTrims(bool enable);

    CServices& m_services;
    // Restores the opening values when the window ends without OK or Cancel.
    void RestoreOnEnd();

    std::unique_ptr<CDeviceSession> m_pSession;
    std::unique_ptr<CAusgangsTrimm> m_pTrim;
    QSpinBox* m_spin[3] = {};
    QLabel* m_shown[5] = {};
    QPushButton* m_trimButtons[3] = {};
    CLostLineBar* m_lostBar;
    int m_nFailedRestores = 0;
    bool m_bEnded = false;
};
