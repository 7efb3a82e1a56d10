/*
 * Declares the Application bus object and the two adaptors that put it on D-Bus. The object's
 * constructor creates both adaptors as its children, so registering it with ExportAdaptors exposes
 * the IApplication methods and the IAppEvents signals. Each ApplicationAdaptor slot forwards to
 * the method of the same name. The object receives the application's load, save and progress
 * notices as a CAppEventSink and re-emits them through the events adaptor.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

#include "AutomationObject.h"
#include "app/CAppEventSink.h"

class AppEventsAdaptor;

// An Application object: opens, creates and closes setups, connects to the
// transmitter, shows or hides the program, makes it silent and ends it; it
// relays the application's events to its clients as signals.
class ApplicationObject : public AutomationObject, public CAppEventSink {
    Q_OBJECT
public:
    ApplicationObject(AutomationServer& server, const QString& path);
    ~ApplicationObject() override;

    bool GoOnline(int nCOM);
    void Quit();
    void SetSilent(int bFlag);
    QDBusObjectPath OpenFile(const QString& FileName);
    void CloseFiles();
    void Visible(int bVisible);
    void CloseDoc(const QDBusObjectPath& Doc);
    QDBusObjectPath NewFile();
    bool GoOffline();

    void FinalRelease() override;

    // CAppEventSink
    void OnLoadFile() override;
    void OnSaveFile() override;
    void OnProgress(float percent) override;

private:
    // Created in the constructor as a child of this object, so Qt deletes it together with the
    // object; the CAppEventSink overrides emit their signals through it.
    AppEventsAdaptor* m_pEvents;
    // FinalRelease clears this after it has taken the object off the application's list, so the
    // destructor does not remove it a second time.
    bool m_bListed = true;
};

class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IApplication")
public:
    explicit ApplicationAdaptor(ApplicationObject* object)
        : QDBusAbstractAdaptor(object)
        , m_o(object)
    {
    }
public Q_SLOTS:
    bool GoOnline(int nCOM) { return m_o->GoOnline(nCOM); }
    void Quit() { m_o->Quit(); }
    void SetSilent(int bFlag) { m_o->SetSilent(bFlag); }
    QDBusObjectPath OpenFile(const QString& FileName) { return m_o->OpenFile(FileName); }
    void CloseFiles() { m_o->CloseFiles(); }
    void Visible(int bVisible) { m_o->Visible(bVisible); }
    void CloseDoc(const QDBusObjectPath& Doc) { m_o->CloseDoc(Doc); }
    QDBusObjectPath NewFile() { return m_o->NewFile(); }
    bool GoOffline() { return m_o->GoOffline(); }
    // Has no counterpart in ApplicationObject: it reaches the inherited AutomationObject::Release,
    // which drops one reference of the caller.
    void Release() { m_o->Release(); }

private:
    ApplicationObject* m_o;
};

class AppEventsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Setup_736.IAppEvents")
public:
    explicit AppEventsAdaptor(ApplicationObject* object)
        : QDBusAbstractAdaptor(object)
    {
    }
Q_SIGNALS:
    void OnLoadFile();
    void OnSaveFile();
    // The sink's float percent is widened to double here, so the bus signature is a double.
    void OnProgress(double Percent);
};
