#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
struct CServices;

// The small dialogs of the device service procedures. Each ends with 1 (OK),
// 2 (Cancel, Escape, the close box) or 3 (the abort button).

// Measured value prompt (template 134): the current the ammeter shows, with
// +/- buttons that change the calibration word at once while adjusting.
class CValuePromptDlg : public QDialog {
    Q_OBJECT
public:
    CValuePromptDlg(CServices& services, const QString& title, const QString& text1, const QString& text2,
        double value, QWidget* parent = nullptr);
    // Shows the +/- buttons; each press calls step with +1 or -1.
    void EnableAdjustment(std::function<void(int)> step);
    double Value() const { return m_value; }
    QLineEdit* Field() const { return m_field; }
    QPushButton* StepButton(int delta) const { return delta > 0 ? m_plus : m_minus; }
    void accept() override;

private:
    CServices& m_services;
    QLineEdit* m_field;
    QPushButton* m_plus;
    QPushButton* m_minus;
    QLabel* m_adjustLabel;
    std::function<void(int)> m_step;
    double m_value;
};

// Countdown (template 1586): OK starts it; the count goes down once a second
// and the dialog ends with OK when it has passed 0.
class CCountdownDlg : public QDialog {
    Q_OBJECT
public:
    CCountdownDlg(CServices& services, const QString& title, const QString& text, int count = 5,
        QWidget* parent = nullptr);
    void accept() override;
    bool IsRunning() const { return m_timer.isActive(); }
    // For tests: the period of the count (1000 ms).
    void SetPeriod(int ms) { m_timer.setInterval(ms); }

private:
    void OnTick();

    CServices& m_services;
    QLabel* m_count;
    QPushButton* m_ok;
    QTimer m_timer;
    int m_n;
    bool m_bRunning = false;
};

// A deviation in per cent (templates 124, 136 and 119): one or two numbers.
class CServiceResultDlg : public QDialog {
    Q_OBJECT
public:
    CServiceResultDlg(CServices& services, const QString& title, const QString& value, const QString& second,
        QWidget* parent = nullptr);
    QString ValueText() const;

private:
    QLabel* m_value;
};

// Live display of a 32-bit reading (templates 219 and 1587): Start reads it
// every 500 ms and shows value x 0.001 with its unit; Stop ends the reading.
class CLiveReadingDlg : public QDialog {
    Q_OBJECT
public:
    using Reader = std::function<bool(uint32_t&)>;
    CLiveReadingDlg(CServices& services, const QString& title, const QString& initial, const QString& unit,
        Reader read, unsigned failText, unsigned failCaption, QWidget* parent = nullptr);
    QString ValueText() const;
    void Start();
    void Stop();

private:
    void OnTick();

    CServices& m_services;
    Reader m_read;
    QString m_unit;
    unsigned m_failText;
    unsigned m_failCaption;
    QLabel* m_value;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_close;
    QTimer m_timer;
};
