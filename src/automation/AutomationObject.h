#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include "base/CSteps.h"

class AutomationServer;

// An object a bus client holds: the Application, a Document or an
// OnlineObject. Each client's references are counted separately, so a client
// can release only what it holds and everything it holds goes when it leaves
// the bus. The server exports the object and owns it.
class AutomationObject : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    enum class Kind { Application, Document, Online };

    AutomationObject(AutomationServer& server, Kind kind, const QString& path);
    ~AutomationObject() override;

    Kind GetKind() const { return m_kind; }
    const QString& Path() const { return m_strPath; }

    void AddRef(const QString& client) { ++m_refs[client]; }
    // False when the client holds no reference.
    bool DropRef(const QString& client);
    // Drops every reference of the client; true when it held one.
    bool DropClient(const QString& client);
    void DropAll() { m_refs.clear(); }
    int RefCount() const;
    bool IsHeldBy(const QString& client) const { return m_refs.value(client) > 0; }

    // The method Release of every interface: one reference of the caller.
    void Release();

    // The last reference went.
    virtual void FinalRelease() = 0;

protected:
    // The calling client's unique bus name (empty outside a bus call).
    QString Caller() const;
    // Replies with Setup_736.Error.InvalidArgument.
    void RefuseArgument(const QString& text);

    // Device work of a bus call: queued on the server and stepped on the
    // event loop, the reply (reply(result) as its arguments) sent when it has
    // ended. Called directly (not from the bus) it runs to the end at once.
    // Returns the result for a direct call, a default value otherwise.
    template <class T> T Run(CSteps<T> steps, std::function<QVariantList(const T&)> reply)
    {
        if (!calledFromDBus())
            return steps.RunToEnd();
        setDelayedReply(true);
        Defer(std::make_shared<CSteps<T>>(std::move(steps)), std::move(reply));
        return T {};
    }

    AutomationServer& m_server;

private:
    template <class T>
    void Defer(std::shared_ptr<CSteps<T>> steps, std::function<QVariantList(const T&)> reply)
    {
        QDBusMessage call = message();
        QDBusConnection bus = connection();
        QueueReply(
            [steps, reply, call, bus]() mutable {
                if (steps->Step())
                    return true;
                bus.send(call.createReply(reply(steps->Result())));
                return false;
            },
            call, bus);
    }
    void QueueReply(std::function<bool()> step, const QDBusMessage& call, const QDBusConnection& bus);

    Kind m_kind;
    QString m_strPath;
    QHash<QString, int> m_refs;
};
