/*
 * Answers CreateInstance on a bus name's factory object by asking the server for a new object of
 * the factory's kind, with the calling bus client named as its holder.
 */
#include "ClassFactory.h"

#include <QDBusMessage>

#include "AutomationServer.h"

ClassFactory::ClassFactory(AutomationServer& server, AutomationObject::Kind kind)
    : m_server(server)
    , m_kind(kind)
{
    new ClassFactoryAdaptor(this);
}

QDBusObjectPath ClassFactory::CreateInstance()
{
    // A call not made over the bus passes an empty client name.
    const QString client = calledFromDBus() ? message().service() : QString();
    switch (m_kind) {
    case AutomationObject::Kind::Application:
        return m_server.CreateApplication(client);
    case AutomationObject::Kind::Document:
        return m_server.CreateDocument(client);
    case AutomationObject::Kind::Online:
        return m_server.CreateOnline(client);
    }
    return QDBusObjectPath(QStringLiteral("/"));
}
