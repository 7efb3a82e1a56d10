#pragma once

#include <QDialog>
#include <memory>

#include "online/CAusgangsSimulation.h"

class QButtonGroup;
class CLostLineBar;
class QLabel;
class QLineEdit;
class QPushButton;
class CDeviceSession;
struct CServices;

// The output simulation dialog: while it is open the transmitter drives the
// chosen current and the window holds the line (its device session); closing
// it (Cancel, Escape, the close box, the program ending) or the end of its
// session switches simulation off and puts word 7 back.
class CSimulationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 1542;
    // The radio buttons in group order: free entry, then the fixed currents.
    enum Choice { kFree = 1676, k3_8 = 1667, k4 = 1668, k12 = 1673, k20 = 1674, k20_5 = 1675 };

    CSimulationDlg(CServices& services, std::unique_ptr<CDeviceSession> session, QWidget* parent = nullptr);
    ~CSimulationDlg() override;

    // Reads words 7 and 0 and switches simulation on, then sets 4.0 mA; shows
    // the message of a failure and returns false (the dialog is then not shown).
    bool Start();

    // The radio button with this id, as a click would.
    void Choose(Choice choice);
    // Field 1002 and OK (Enter): the entered current after the range check.
    void SetEntered(const QString& text);
    bool IsEntryEnabled() const;
    QLineEdit* Field() const { return m_field; }
    // What the transmitter drives now, as the window shows it.
    QString DrivenText() const;
    CLostLineBar* LostLineBar() const { return m_lostBar; }

public slots:
    void accept() override;
    void reject() override;

private:
    void SetCurrent(float mA);
    void Apply(Choice choice);
    void EnableEntry(bool enable);
    void Finish();
    // The line went: the choices wait, the bar offers to connect again;
    // Reconnect switches simulation on again with the current it drove.
    void OnLineLost();
    void Reconnect();
    void EnableChoices(bool enable);

    CServices& m_services;
    std::unique_ptr<CDeviceSession> m_pSession;
    std::unique_ptr<CAusgangsSimulation> m_pSimulation;
    float m_fCurrent = 4.0f;
    // What the transmitter was last set to drive.
    float m_fDriven = 4.0f;
    QButtonGroup* m_group;
    QLineEdit* m_field;
    QLabel* m_fieldLabel;
    QLabel* m_unit;
    QPushButton* m_ok;
    QLabel* m_driven;
    CLostLineBar* m_lostBar;
};
