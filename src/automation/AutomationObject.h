#pragma once

#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>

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

    AutomationServer& m_server;

private:
    Kind m_kind;
    QString m_strPath;
    QHash<QString, int> m_refs;
};
