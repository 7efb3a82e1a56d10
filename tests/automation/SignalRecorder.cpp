/*
 * Records each D-Bus signal that Listen subscribed to as its member, arguments and milliseconds
 * since construction, appended to received in arrival order.
 */
#include "SignalRecorder.h"

SignalRecorder::SignalRecorder()
{
    m_clock.start();
}

bool SignalRecorder::Listen(QDBusConnection& c, const QString& service, const QString& path,
    const QString& iface, const QString& name)
{
    return c.connect(service, path, iface, name, this, SLOT(OnSignal(QDBusMessage)));
}

void SignalRecorder::OnSignal(const QDBusMessage& m)
{
    received.push_back({ m.member(), m.arguments(), m_clock.elapsed() });
}
