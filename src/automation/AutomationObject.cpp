/*
 * Keeps per-client reference counts and provides the bus-call helpers shared by every exported
 * object. m_refs maps a client name to its count. AddRef creates an entry at 1, DropRef erases it
 * when it reaches zero, and DropClient removes it whole, so every stored count stays positive.
 */
#include "AutomationObject.h"

#include <QDBusMessage>

#include "AutomationServer.h"

AutomationObject::AutomationObject(AutomationServer& server, Kind kind, const QString& path)
    : m_server(server)
    , m_kind(kind)
    , m_strPath(path)
{
}

AutomationObject::~AutomationObject() = default;

bool AutomationObject::DropRef(const QString& client)
{
    // A client with no entry holds nothing, and nothing changes.
    auto it = m_refs.find(client);
    if (it == m_refs.end())
        return false;
    if (--it.value() == 0)
        m_refs.erase(it);
    return true;
}

bool AutomationObject::DropClient(const QString& client)
{
    return m_refs.remove(client) > 0;
}

int AutomationObject::RefCount() const
{
    int n = 0;
    for (int c : m_refs)
        n += c;
    return n;
}

QString AutomationObject::Caller() const
{
    // message() is only valid inside a bus call, so a direct call returns an empty name; the
    // server does not watch an empty name.
    return calledFromDBus() ? message().service() : QString();
}

void AutomationObject::RefuseArgument(const QString& text)
{
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(AutomationServer::kErrorInvalidArgument), text);
}

void AutomationObject::Release()
{
    // The server returns false when the caller held no reference. Only a bus caller gets the
    // NotHeld error; a direct call simply returns.
    if (!m_server.Release(*this, Caller()) && calledFromDBus())
        sendErrorReply(QString::fromLatin1(AutomationServer::kErrorNotHeld),
            QStringLiteral("The caller holds no reference to %1").arg(m_strPath));
}

void AutomationObject::QueueReply(
    std::function<bool()> step, const QDBusMessage& call, const QDBusConnection& bus)
{
    // This is the abandon handler. When the job is dropped before it ends, the stored call
    // receives a Disconnected error in place of its normal reply, so the delayed reply that Run
    // promised still gets an answer.
    m_server.AddJob(*this, std::move(step), [call, bus]() mutable {
        bus.send(call.createErrorReply(QString::fromLatin1(AutomationServer::kErrorDisconnected),
            QStringLiteral("The object was released, or the program ended, before the call had ended")));
    });
}
