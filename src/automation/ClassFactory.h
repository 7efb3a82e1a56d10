#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>

#include "AutomationObject.h"

class AutomationServer;

// The object "/" of one bus name: creates an object of that name's class,
// held by the calling client.
class ClassFactory : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    ClassFactory(AutomationServer& server, AutomationObject::Kind kind);
    QDBusObjectPath CreateInstance();

private:
    AutomationServer& m_server;
    AutomationObject::Kind m_kind;
};

class ClassFactoryAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IClassFactory")
public:
    explicit ClassFactoryAdaptor(ClassFactory* factory)
        : QDBusAbstractAdaptor(factory)
        , m_factory(factory)
    {
    }
public Q_SLOTS:
    QDBusObjectPath CreateInstance() { return m_factory->CreateInstance(); }

private:
    ClassFactory* m_factory;
};
