/*
 * Runs the bus side of automation. Start opens one connection per bus name, exports a factory at
 * "/" on each and claims the name. Objects come from Add, which numbers their path, exports them
 * on the connections their kind uses and filters their incoming calls through IsLive. References
 * are counted per client; Release, Disconnect and a client leaving the bus drop them, FinalRelease
 * runs at zero, and CheckEnd ends the program once no reference remains and the user is not in
 * control. Device work is a queue of jobs stepped one step per timer tick.
 */
#include "AutomationServer.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QTimer>

#include "ApplicationObject.h"
#include "ClassFactory.h"
#include "DocumentObject.h"
#include "OnlineObject.h"
#include "app/CSetupAppCore.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// These index m_connections, which Start fills in kNames order. Index 1, the Document name, needs
// no constant because documents use every connection.
constexpr int kApplicationBus = 0;
constexpr int kOnlineBus = 2;

const char* const kNames[]
    = { AutomationServer::kApplicationName, AutomationServer::kDocumentName, AutomationServer::kOnlineName };

} // namespace

AutomationServer::AutomationServer(CSetupAppCore& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_quit([] {
        // After the reply to the call that ended the program has gone out.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    })
{
    m_app.AddObserver(this);
    // With interval 0 the timer fires once per event-loop turn. AddJob starts it, and RunJob stops
    // it when the queue is empty.
    m_pJobTimer = new QTimer(this);
    m_pJobTimer->setInterval(0);
    connect(m_pJobTimer, &QTimer::timeout, this, &AutomationServer::RunJob);
}

AutomationServer::~AutomationServer()
{
    m_app.RemoveObserver(this);
    m_pJobTimer->stop();
    // Ends what the jobs hold (the connection's exchange) while the objects
    // are there, answering their calls.
    DropJobs(nullptr);
    for (auto& [path, object] : m_objects) {
        if (object->GetKind() == AutomationObject::Kind::Application)
            m_app.RemoveAppObject(static_cast<ApplicationObject*>(object.get()));
    }
    // A call not yet delivered to an object is answered UnknownObject as the
    // object goes.
    m_objects.clear();
    // These objects are already off the bus and waiting for deleteLater. Entries that Qt has
    // already deleted read as null, and deleting null does nothing.
    for (auto& object : m_removed)
        delete object.data();
    // Giving up the names is a round trip on each connection: every answer
    // above has gone out before the connections close.
    for (auto& c : m_connections) {
        for (const char* name : kNames)
            c.unregisterService(QString::fromLatin1(name));
    }
    for (auto& c : m_connections)
        QDBusConnection::disconnectFromBus(c.name());
}

bool AutomationServer::Start(const QString& busAddress)
{
    const AutomationObject::Kind kinds[] = { AutomationObject::Kind::Application,
        AutomationObject::Kind::Document, AutomationObject::Kind::Online };
    // Each name gets its own connection, because "/" on one connection can hold only one factory,
    // and each factory is constructed with its name's kind.
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kNames[i]);
        // The server's address is part of the connection name, so two servers in one process get
        // distinct connections.
        const QString connectionName = QStringLiteral("k11automation-%1-%2").arg(name).arg(quintptr(this));
        QDBusConnection c = busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)
            : QDBusConnection::connectToBus(busAddress, connectionName);
        // On failure, connections already opened stay in m_connections, and the destructor gives
        // up their names and closes them.
        if (!c.isConnected())
            return false;
        m_connections.push_back(c);
        // Objects first: a client activating the name may call at once.
        m_factories.push_back(std::make_unique<ClassFactory>(*this, kinds[i]));
        if (!c.registerObject(QStringLiteral("/"), m_factories.back().get(), QDBusConnection::ExportAdaptors))
            return false;
        // With DontQueueService, a name that another process owns makes Start fail at once instead
        // of waiting in line for the name.
        const auto reply = c.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
            return false;
    }
    // The empty pattern watches no one until Referenced adds each client's unique name; that
    // name's unregistration means the client has left the bus.
    m_pWatcher = new QDBusServiceWatcher(
        QString(), m_connections[kApplicationBus], QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_pWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationServer::ClientGone);
    return true;
}

std::vector<QDBusConnection> AutomationServer::ConnectionsFor(const AutomationObject& object) const
{
    switch (object.GetKind()) {
    case AutomationObject::Kind::Application:
        return { m_connections.at(kApplicationBus) };
    case AutomationObject::Kind::Online:
        return { m_connections.at(kOnlineBus) };
    case AutomationObject::Kind::Document:
        break;
    }
    // A document reached through any of the names (OpenFile hands it out on
    // the Application's, the factory on the Document's).
    return m_connections;
}

template <class T, class... A> T* AutomationServer::Add(const QString& prefix, int& counter, A&&... args)
{
    // Paths are numbered per kind starting at 1 (the first document is /Document/1). The counter
    // only grows, so a path is never reused.
    const QString path = QStringLiteral("/%1/%2").arg(prefix).arg(++counter);
    auto object = std::make_unique<T>(*this, path, std::forward<A>(args)...);
    T* raw = object.get();
    for (auto& c : ConnectionsFor(*raw))
        c.registerObject(path, raw, QDBusConnection::ExportAdaptors);
    // Calls reach the object as events: the filter refuses those it may not take.
    raw->installEventFilter(this);
    m_objects.emplace(path, std::move(object));
    return raw;
}

bool AutomationServer::IsLive(const AutomationObject& object) const
{
    // An object taken off the bus has been erased from m_objects, so it is not live even while
    // deleteLater keeps it in memory.
    auto it = m_objects.find(object.Path());
    if (it == m_objects.end() || it->second.get() != &object)
        return false;
    if (object.RefCount() > 0)
        return true;
    // At zero references, only a document whose IsOwnedByClients is false stays live; every other
    // kind at zero takes no call.
    return object.GetKind() == AutomationObject::Kind::Document
        && !static_cast<const DocumentObject&>(object).IsOwnedByClients();
}

bool AutomationServer::eventFilter(QObject* watched, QEvent* event)
{
    // A bus call comes as a meta-call event posted when the call arrived; one
    // that is not delivered is answered UnknownObject by the bus connection.
    if (event->type() == QEvent::MetaCall) {
        auto* object = qobject_cast<AutomationObject*>(watched);
        // Returning true swallows the event, so the call never reaches the object; all other
        // events pass through QObject::eventFilter.
        if (object && !IsLive(*object))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void AutomationServer::Referenced(AutomationObject& object, const QString& client)
{
    object.AddRef(client);
    // No new watch is needed for the empty name of a direct call, before Start has run, or for a
    // name already watched.
    if (client.isEmpty() || !m_pWatcher || m_pWatcher->watchedServices().contains(client))
        return;
    m_pWatcher->addWatchedService(client);
    // A client that left before the watch began is not reported by it.
    if (!m_connections[kApplicationBus].interface()->isServiceRegistered(client).value())
        QTimer::singleShot(0, this, [this, client] { ClientGone(client); });
}

QDBusObjectPath AutomationServer::CreateApplication(const QString& client)
{
    auto* object = Add<ApplicationObject>(QStringLiteral("Application"), m_nApplications);
    Referenced(*object, client);
    return QDBusObjectPath(object->Path());
}

QDBusObjectPath AutomationServer::CreateOnline(const QString& client)
{
    auto* object = Add<OnlineObject>(QStringLiteral("OnlineObject"), m_nOnline, client);
    Referenced(*object, client);
    return QDBusObjectPath(object->Path());
}

QDBusObjectPath AutomationServer::CreateDocument(const QString& client)
{
    OrSetup_482_Doc* doc = m_app.NewDocument();
    // "/" is the null path that methods return on failure.
    if (!doc)
        return QDBusObjectPath(QStringLiteral("/"));
    auto* object = Add<DocumentObject>(QStringLiteral("Document"), m_nDocuments, *doc, true);
    Referenced(*object, client);
    return QDBusObjectPath(object->Path());
}

QDBusObjectPath AutomationServer::HandOut(OrSetup_482_Doc& doc, const QString& client)
{
    DocumentObject* object = nullptr;
    // Reuses the existing object for the document unless that object is detached; in that case a
    // new object is added, so one document can have several objects.
    for (auto& [path, o] : m_objects) {
        if (o->GetKind() == AutomationObject::Kind::Document
            && static_cast<DocumentObject&>(*o).Document() == &doc
            && !static_cast<DocumentObject&>(*o).IsDetached())
            object = static_cast<DocumentObject*>(o.get());
    }
    if (!object)
        object = Add<DocumentObject>(QStringLiteral("Document"), m_nDocuments, doc, false);
    Referenced(*object, client);
    return QDBusObjectPath(object->Path());
}

DocumentObject* AutomationServer::FindDocument(const QString& path) const
{
    auto it = m_objects.find(path);
    if (it == m_objects.end() || it->second->GetKind() != AutomationObject::Kind::Document)
        return nullptr;
    return static_cast<DocumentObject*>(it->second.get());
}

int AutomationServer::ReferenceCount() const
{
    int n = 0;
    for (const auto& [path, object] : m_objects)
        n += object->RefCount();
    return n;
}

bool AutomationServer::Release(AutomationObject& object, const QString& client)
{
    // When the client held no reference, nothing changes and no end check runs.
    if (!object.DropRef(client))
        return false;
    AfterRelease(object);
    return true;
}

void AutomationServer::Disconnect(AutomationObject& object)
{
    // An object already at zero is left alone, so FinalRelease does not run again for it.
    if (object.RefCount() == 0)
        return;
    object.DropAll();
    AfterRelease(object);
}

void AutomationServer::AfterRelease(AutomationObject& object)
{
    if (object.RefCount() == 0)
        object.FinalRelease();
    CheckEnd();
}

void AutomationServer::ClientGone(const QString& client)
{
    if (m_pWatcher)
        m_pWatcher->removeWatchedService(client);
    // The objects are collected first, because FinalRelease may call Remove, which erases entries
    // from m_objects.
    std::vector<AutomationObject*> held;
    for (auto& [path, object] : m_objects) {
        if (object->IsHeldBy(client))
            held.push_back(object.get());
    }
    for (AutomationObject* object : held) {
        object->DropClient(client);
        if (object->RefCount() == 0)
            object->FinalRelease();
    }
    // A client that held nothing triggers no end check.
    if (!held.empty())
        CheckEnd();
}

void AutomationServer::Remove(AutomationObject& object)
{
    auto it = m_objects.find(object.Path());
    if (it == m_objects.end())
        return;
    // Documents are exported on all three connections, so they are unregistered from each one.
    for (auto& c : ConnectionsFor(object))
        c.unregisterObject(object.Path());
    // Pending jobs of the object are abandoned here, and their calls are answered Disconnected.
    DropJobs(&object);
    // The object may be answering the call that removed it.
    AutomationObject* removed = it->second.release();
    m_objects.erase(it);
    // Entries whose objects have already been destroyed are pruned before the new one is tracked.
    std::erase_if(m_removed, [](const QPointer<AutomationObject>& p) { return p.isNull(); });
    m_removed.emplace_back(removed);
    // deleteLater defers the deletion to the event loop, after the current call has returned.
    removed->deleteLater();
}

void AutomationServer::OnDocumentClosing(OrSetup_482_Doc& doc)
{
    // Every object of the document: a closed one and the one OpenFile handed
    // out after it point to the same document.
    std::vector<DocumentObject*> objects;
    for (auto& [path, o] : m_objects) {
        if (o->GetKind() == AutomationObject::Kind::Document
            && static_cast<DocumentObject&>(*o).Document() == &doc)
            objects.push_back(static_cast<DocumentObject*>(o.get()));
    }
    bool held = false;
    for (DocumentObject* o : objects) {
        // Whether any reference existed is noted before DropAll clears the counts; only then does
        // the program need an end check.
        held = held || o->RefCount() > 0;
        o->DocumentGone();
        o->DropAll();
        Remove(*o);
    }
    if (held)
        CheckEnd();
}

void AutomationServer::OnBusyChanged(bool busy)
{
    // Only the change to idle can let a waiting close go ahead.
    if (!busy)
        ClosePending();
}

void AutomationServer::OnDocumentReleased(OrSetup_482_Doc& /*doc*/)
{
    ClosePending();
}

void AutomationServer::ClosePending()
{
    // The documents are collected first and closed afterwards, so the map is not walked while a
    // close runs.
    std::vector<DocumentObject*> pending;
    for (auto& [path, o] : m_objects) {
        if (o->GetKind() == AutomationObject::Kind::Document
            && static_cast<DocumentObject&>(*o).IsClosePending())
            pending.push_back(static_cast<DocumentObject*>(o.get()));
    }
    for (DocumentObject* d : pending)
        d->TryClose();
}

void AutomationServer::CheckEnd()
{
    // m_bEnding prevents a second end, and a run under the user's control stays open without
    // references. Example: when the last client releases its Application while the user is in
    // control, nothing ends.
    if (m_bEnding || m_app.IsUserControl() || ReferenceCount() > 0)
        return;
    EndProgram();
}

void AutomationServer::Quit()
{
    EndProgram();
}

void AutomationServer::EndProgram()
{
    m_bEnding = true;
    // A running transfer ends first (OnQuitReady).
    if (m_app.RequestQuit())
        Finish();
}

void AutomationServer::OnQuitReady()
{
    if (m_bEnding)
        Finish();
}

void AutomationServer::Finish()
{
    // Calls still waiting are answered before the program ends.
    DropJobs(nullptr);
    // A null handler set through SetQuitHandler means that nothing further happens.
    if (m_quit)
        m_quit();
}

void AutomationServer::AddJob(
    AutomationObject& owner, std::function<bool()> step, std::function<void()> abandon)
{
    // Abandoning at once answers a call to a dead object, or a call made during the end, without
    // queuing it.
    if (m_bEnding || !IsLive(owner)) {
        if (abandon)
            abandon();
        return;
    }
    m_jobs.push_back({ &owner, std::move(step), std::move(abandon) });
    // Starting a timer that is already running only restarts it, which changes nothing at interval
    // 0.
    m_pJobTimer->start();
}

void AutomationServer::DropJobs(const QObject* owner)
{
    // The job stepping now goes too: it is not queued again.
    if (m_bInStep && (!owner || m_pStepOwner == owner))
        m_bStepDropped = true;
    // The matching jobs are moved out first, and their abandon handlers run only after the queue
    // has been edited.
    std::deque<Job> dropped;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (!owner || it->owner == owner) {
            dropped.push_back(std::move(*it));
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
    for (Job& job : dropped) {
        if (job.abandon)
            job.abandon();
    }
}

void AutomationServer::RunJob()
{
    // A message box of a step runs a nested event loop: no second step meanwhile.
    if (m_bInStep)
        return;
    if (m_jobs.empty()) {
        m_pJobTimer->stop();
        return;
    }
    // While it steps, the job is off the queue, where DropJobs cannot find it; m_pStepOwner and
    // m_bStepDropped let DropJobs mark it as dropped instead.
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_bInStep = true;
    m_pStepOwner = job.owner;
    m_bStepDropped = false;
    const bool more = job.step();
    m_bInStep = false;
    m_pStepOwner = nullptr;
    // A job dropped during its own step is abandoned if it still had work. A finished job has
    // already sent its reply. Otherwise the job returns to the front, so it keeps the connection
    // until it ends and only then does the next job start.
    if (more && m_bStepDropped) {
        if (job.abandon)
            job.abandon();
    } else if (more) {
        m_jobs.push_front(std::move(job));
    }
}
