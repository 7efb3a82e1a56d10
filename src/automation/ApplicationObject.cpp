#include "ApplicationObject.h"

#include "AutomationServer.h"
#include "AutomationWindows.h"
#include "DocumentObject.h"
#include "FileCheck.h"
#include "app/CSetupAppCore.h"
#include "model/OrSetup_482_Doc.h"

namespace {

QDBusObjectPath Null()
{
    return QDBusObjectPath(QStringLiteral("/"));
}

// Connects when there is no connection; true when one exists afterwards.
CSteps<bool> ConnectSteps(CSetupAppCore& app, int port)
{
    if (app.IsConnected())
        co_return true;
    auto connect = app.ConnectSteps(port);
    while (connect.Step())
        co_await CSteps<bool>::Next();
    co_return app.IsConnected();
}

} // namespace

bool ApplicationObject::GoOnline(int nCOM)
{
    return Run<bool>(ConnectSteps(m_server.App(), nCOM), [](const bool& ok) { return QVariantList { ok }; });
}

ApplicationObject::ApplicationObject(AutomationServer& server, const QString& path)
    : AutomationObject(server, Kind::Application, path)
{
    new ApplicationAdaptor(this);
    m_pEvents = new AppEventsAdaptor(this);
    m_server.App().AddAppObject(this);
}

ApplicationObject::~ApplicationObject()
{
    if (m_bListed)
        m_server.App().RemoveAppObject(this);
}

void ApplicationObject::FinalRelease()
{
    m_server.App().RemoveAppObject(this);
    m_bListed = false;
    m_server.Remove(*this);
}

void ApplicationObject::Quit()
{
    m_server.Disconnect(*this);
    m_server.Quit();
}

void ApplicationObject::SetSilent(int bFlag)
{
    m_server.App().SetSilent(bFlag != 0);
}

QDBusObjectPath ApplicationObject::OpenFile(const QString& FileName)
{
    if (!FileCheck::IsOpenable(FileName))
        return Null();
    OrSetup_482_Doc* doc = m_server.App().OpenDocument(FileName.toStdString());
    if (!doc)
        return Null();
    // Opened as the File Open command opens: on the recent-file list.
    if (AutomationWindows* windows = m_server.Windows())
        windows->AddRecentFile(FileName.toStdString());
    return m_server.HandOut(*doc, Caller());
}

void ApplicationObject::CloseFiles()
{
    m_server.App().CloseAll();
}

void ApplicationObject::Visible(int bVisible)
{
    if (bVisible)
        m_server.App().SetShowUI(true);
    if (AutomationWindows* windows = m_server.Windows())
        windows->ShowMainWindow(bVisible != 0);
}

void ApplicationObject::CloseDoc(const QDBusObjectPath& Doc)
{
    DocumentObject* object = m_server.FindDocument(Doc.path());
    if (!object)
        return;
    OrSetup_482_Doc* doc = object->Document();
    // Refused while someone works on the document (a transfer, the user's
    // edit dialog, a print): nothing is closed.
    if (doc && m_server.App().IsLeased(doc))
        return;
    object->Close();
    // Close may have closed a document that only its clients held.
    for (OrSetup_482_Doc* open : m_server.App().Documents()) {
        if (open == doc) {
            m_server.App().CloseDocument(doc);
            break;
        }
    }
}

QDBusObjectPath ApplicationObject::NewFile()
{
    OrSetup_482_Doc* doc = m_server.App().NewDocument();
    return doc ? m_server.HandOut(*doc, Caller()) : Null();
}

bool ApplicationObject::GoOffline()
{
    // Refused while a device window of the user or another client's session
    // holds the line; the caller's own sessions end first (their restores run).
    return m_server.App().Disconnect(Caller().toStdString());
}

void ApplicationObject::OnLoadFile()
{
    emit m_pEvents->OnLoadFile();
}

void ApplicationObject::OnSaveFile()
{
    emit m_pEvents->OnSaveFile();
}

void ApplicationObject::OnProgress(float percent)
{
    emit m_pEvents->OnProgress(percent);
}
