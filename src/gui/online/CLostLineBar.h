#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
struct CServices;

// The strip a device window shows while its line is gone: the program's
// connection message and a button that connects again. Hidden otherwise.
class CLostLineBar : public QWidget {
    Q_OBJECT
public:
    CLostLineBar(CServices& services, QWidget* parent);

    void ShowLost(const QString& message);
    QString Message() const;
    QPushButton* ReconnectButton() const { return m_reconnect; }

signals:
    void Reconnect();

private:
    QLabel* m_message;
    QPushButton* m_reconnect;
};
