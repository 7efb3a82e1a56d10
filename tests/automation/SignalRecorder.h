#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantList>

#include <vector>

// Collects the signals of one object as whole messages, with the time they arrived.
class SignalRecorder : public QObject {
    Q_OBJECT
public:
    struct Received {
        QString member;
        QVariantList args;
        qint64 atMs;
    };
    SignalRecorder();
    bool Listen(QDBusConnection& c, const QString& service, const QString& path, const QString& iface,
        const QString& name);
    std::vector<Received> received;
public Q_SLOTS:
    void OnSignal(const QDBusMessage& m);

private:
    QElapsedTimer m_clock;
};
