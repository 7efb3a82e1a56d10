/*
 * Holds the application's shared state: one device connection, the open setup documents, the
 * device sessions that take turns on the line, at most one current transfer run, document leases,
 * and the observers and automation sinks it notifies. Device work goes through sessions.
 * OpenSession takes the connection's busy mark for every kind but polling, and SessionEnded
 * releases it and then drops a lost line. Documents are added, found by canonical path, and closed
 * unless a transfer or a lease holds them. A quit request is deferred while a transfer runs or a
 * lease is held, and CheckQuitReady completes it once both are gone.
 */
#include "app/CSetupAppCore.h"

#include <algorithm>
#include <filesystem>

#include "app/CAppComputation.h"
#include "app/CAppEventSink.h"
#include "app/CAppObserver.h"
#include "app/CDeviceSession.h"
#include "app/CTransferRun.h"
#include "base/Brand.h"
#include "base/ProfileDefaults.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CDeviceConnection.h"
#include "comm/transfer/CDocTransfer.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// The same file by any spelling: absolute, "." and ".." resolved, links followed.
std::string Canonical(const std::string& path)
{
    // Makes the path absolute and then weakly canonical, so a file that does not exist yet still
    // normalizes. On an error the path is returned as given.
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.string();
}

} // namespace

// The connection gets this object as its host, so connect dialogs and connection changes come back
// through the host methods below.
CSetupAppCore::CSetupAppCore(CServices& services, SerialBackendFactory factory)
    : m_services(services)
    , m_pConnection(std::make_unique<CDeviceConnection>(
          services, std::move(factory), static_cast<ConnectionHost*>(this)))
    , m_pTransfer(std::make_unique<CDocTransfer>(services))
    , m_pComputation(std::make_unique<CAppComputation>(services))
{
}

CSetupAppCore::~CSetupAppCore()
{
    // Teardown order: the current run is detached, sessions end, suspended sessions lose their
    // pointer to this app, and the busy mark is cleared. Only then does the core stop observing
    // its documents and release them.
    if (m_pRun)
        m_pRun->Detach();
    m_pRun = nullptr;
    EndSessions();
    for (CDeviceSession* s : m_suspended)
        s->m_pLostApp = nullptr;
    m_pConnection->EndBusy();
    m_observers.clear();
    for (auto& doc : m_docs)
        doc->RemoveObserver(this);
    m_docs.clear();
}

void CSetupAppCore::SetExplain(CGeraeteKonfig::Explain explain)
{
    m_explain = std::move(explain);
}

void CSetupAppCore::AddObserver(CAppObserver* observer)
{
    // Null pointers and duplicates are ignored, so each observer is notified once per event.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CSetupAppCore::RemoveObserver(CAppObserver* observer)
{
    std::erase(m_observers, observer);
}

template <class F> void CSetupAppCore::ForObservers(F f)
{
    // Iterates over a copy and skips any observer removed meanwhile, so a callback may add or
    // remove observers. One added during the loop is not called this time.
    const std::vector<CAppObserver*> observers = m_observers;
    for (CAppObserver* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
            f(*o);
}

// ---- connection -------------------------------------------------------------

CSetupProtokoll* CSetupAppCore::GetProtocol()
{
    return m_pConnection->GetProtocol();
}

CSteps<bool> CSetupAppCore::ProtocolSteps()
{
    return m_pConnection->ProtocolSteps();
}

bool CSetupAppCore::Connect(int port)
{
    return ConnectSteps(port).RunToEnd();
}

CSteps<bool> CSetupAppCore::ConnectSteps(int port)
{
    // Refused at once while the connection is busy. Otherwise each connection step is passed on as
    // a step of this call, and observers hear of the change whether the connect succeeded or not.
    if (IsBusy())
        co_return false;
    auto connect = m_pConnection->ConnectSteps(port);
    while (connect.Step())
        co_await CSteps<bool>::Next();
    ConnectionChanged();
    co_return connect.Result();
}

bool CSetupAppCore::Disconnect(const std::string& owner)
{
    // A transfer is never cut short; nor is someone else's session.
    if ((m_pRun && m_pRun->IsRunning()) || HasForeignSession(owner))
        return false;
    // Sessions end before the line is closed. A disconnect that fails reports no change to
    // observers.
    EndSessions();
    if (!m_pConnection->Disconnect())
        return false;
    ConnectionChanged();
    return true;
}

void CSetupAppCore::ToggleConnection()
{
    // When connected, this goes through Disconnect with no owner argument, so the same refusals
    // apply; otherwise the connection starts its own connect.
    if (IsConnected()) {
        Disconnect();
        return;
    }
    m_pConnection->ToggleConnection();
}

bool CSetupAppCore::CheckDevice(CSetupProtokoll* protocol)
{
    // Observers are told after every device check, whether it passed or failed.
    const bool ok = m_pConnection->CheckDevice(protocol);
    ConnectionChanged();
    return ok;
}

bool CSetupAppCore::CheckConnection()
{
    // A line lost earlier is dropped first. Passing then needs a protocol, a successful check and
    // the device marked as checked.
    DropLostLine();
    CSetupProtokoll* protocol = GetProtocol();
    return protocol && CheckDevice(protocol) && GetDeviceChecked();
}

bool CSetupAppCore::IsConnected() const
{
    return m_pConnection->IsConnected();
}

bool CSetupAppCore::GetDeviceOk() const
{
    return m_pConnection->GetDeviceOk();
}

bool CSetupAppCore::GetDeviceChecked() const
{
    return m_pConnection->GetDeviceChecked();
}

uint16_t CSetupAppCore::GetDeviceWord0() const
{
    return m_pConnection->GetDeviceWord0();
}

const std::string& CSetupAppCore::GetDeviceText() const
{
    return m_pConnection->GetDeviceText();
}

bool CSetupAppCore::IsBusy() const
{
    return m_pConnection->IsBusy();
}

int CSetupAppCore::GetPortNumber() const
{
    return m_pConnection->GetPortNumber();
}

const SerialBackendFactory& CSetupAppCore::PortFactory() const
{
    return m_pConnection->Factory();
}

// ---- device sessions --------------------------------------------------------

std::unique_ptr<CDeviceSession> CSetupAppCore::OpenSession(
    CDeviceSession::Kind kind, const std::string& owner)
{
    // There is no session without a connection. Polling sessions skip the busy mark; every other
    // kind must win it, as transfer or as online, or no session opens.
    CSetupProtokoll* protocol = m_pConnection->IsConnected() ? m_pConnection->GetProtocol() : nullptr;
    if (!protocol)
        return nullptr;
    if (kind != CDeviceSession::Kind::kPolling
        && !m_pConnection->TryBeginBusy(kind == CDeviceSession::Kind::kTransfer ? CDeviceConnection::kTransfer
                                                                                : CDeviceConnection::kOnline))
        return nullptr;
    std::unique_ptr<CDeviceSession> session(new CDeviceSession(*this, kind, owner, protocol));
    // The session is listed by raw pointer while the caller owns it, and SessionEnded removes it
    // again.
    m_sessions.push_back(session.get());
    if (kind != CDeviceSession::Kind::kPolling)
        NotifyBusy(true);
    return session;
}

void CSetupAppCore::SessionEnded(CDeviceSession& session)
{
    std::erase(m_sessions, &session);
    // Only non-polling sessions took the busy mark, so only they release it and notify observers.
    // A lost line is dropped once the session is gone.
    if (session.GetKind() != CDeviceSession::Kind::kPolling) {
        m_pConnection->EndBusy();
        NotifyBusy(false);
    }
    DropLostLine();
}

void CSetupAppCore::DropLostLine()
{
    // Busy for anything but a session of its own (connecting): not now.
    const bool sessionBusy = std::any_of(m_sessions.begin(), m_sessions.end(),
        [](const CDeviceSession* s) { return s->GetKind() == CDeviceSession::Kind::kExclusive; });
    // Dropping waits while a transfer runs, or while the line is busy for anything other than an
    // exclusive session. m_bDropping keeps the drop from starting again while it is already in
    // progress.
    if (m_bDropping || (m_pRun && m_pRun->IsRunning()) || (m_pConnection->IsBusy() && !sessionBusy)
        || !m_pConnection->IsLineLost())
        return;
    m_bDropping = true;
    // Each LoseLine must take its session out of m_sessions, or this loop would not end; sessions
    // go newest first.
    while (!m_sessions.empty())
        m_sessions.back()->LoseLine();
    m_pConnection->Disconnect();
    m_bDropping = false;
    ConnectionChanged();
}

void CSetupAppCore::SessionSuspended(CDeviceSession& session)
{
    // Suspending releases the line as a normal end does, then keeps the session in the suspended
    // list for ResumeSession.
    SessionEnded(session);
    m_suspended.push_back(&session);
}

void CSetupAppCore::SuspendedEnded(CDeviceSession& session)
{
    std::erase(m_suspended, &session);
}

bool CSetupAppCore::ResumeSession(CDeviceSession& session)
{
    // Resuming checks the connection again first, and a non-polling session must again win the
    // online busy mark. The session then goes back to the active list with the current protocol.
    if (!CheckConnection())
        return false;
    const bool polling = session.GetKind() == CDeviceSession::Kind::kPolling;
    CSetupProtokoll* protocol = m_pConnection->GetProtocol();
    if (!protocol || (!polling && !m_pConnection->TryBeginBusy(CDeviceConnection::kOnline)))
        return false;
    std::erase(m_suspended, &session);
    session.Resume(protocol);
    m_sessions.push_back(&session);
    if (!polling)
        NotifyBusy(true);
    return true;
}

bool CSetupAppCore::HasForeignSession(const std::string& owner) const
{
    // Any session whose owner differs counts; with no sessions the result is false.
    return std::any_of(
        m_sessions.begin(), m_sessions.end(), [&](const CDeviceSession* s) { return s->Owner() != owner; });
}

void CSetupAppCore::EndSessions()
{
    // Newest first: a call session inside a longer one of the same holder
    // ends before it.
    while (!m_sessions.empty())
        m_sessions.back()->EndFromApp();
}

void CSetupAppCore::NotifyBusy(bool busy)
{
    // Every busy change reaches observers, and becoming free may also complete a pending quit.
    ForObservers([&](CAppObserver& o) { o.OnBusyChanged(busy); });
    if (!busy)
        CheckQuitReady();
}

void CSetupAppCore::CheckQuitReady()
{
    // Completes a quit only once one was requested and no transfer or lease remains. The pending
    // flag is cleared before observers run, so OnQuitReady fires once per request.
    if (!m_bQuitPending || (m_pRun && m_pRun->IsRunning()) || !m_leases.empty())
        return;
    m_bQuitPending = false;
    EndSessions();
    ForObservers([](CAppObserver& o) { o.OnQuitReady(); });
}

bool CSetupAppCore::EditPortSettings(CStdEinstData& settings)
{
    // Without a connection host the settings are not edited and the result is false.
    return m_pConnectionHost && m_pConnectionHost->EditPortSettings(settings);
}

void CSetupAppCore::ShowConnectText(const std::string& text)
{
    if (m_pConnectionHost)
        m_pConnectionHost->ShowConnectText(text);
}

void CSetupAppCore::CloseConnectDialog()
{
    if (m_pConnectionHost)
        m_pConnectionHost->CloseConnectDialog();
}

void CSetupAppCore::ConnectionChanged()
{
    // The connection host is told before the observers.
    if (m_pConnectionHost)
        m_pConnectionHost->ConnectionChanged();
    ForObservers([](CAppObserver& o) { o.OnConnectionChanged(); });
}

std::string CSetupAppCore::PromptSaveAs(const std::string& proposed)
{
    // Without a document host, the proposal is answered with an empty path.
    return m_pDocHost ? m_pDocHost->PromptSaveAs(proposed) : std::string();
}

bool CSetupAppCore::PromptLibrarySave(std::string& path)
{
    if (m_pDocHost)
        return m_pDocHost->PromptLibrarySave(path);
    // Without a host, the path is cleared and the save goes ahead.
    path.clear();
    return true;
}

// ---- documents --------------------------------------------------------------

OrSetup_482_Doc* CSetupAppCore::AddDocument(std::unique_ptr<OrSetup_482_Doc> doc)
{
    OrSetup_482_Doc* d = doc.get();
    // The core observes each added document so that its saves reach automation; observers hear of
    // the document before the title is updated.
    d->AddObserver(this);
    m_docs.push_back(std::move(doc));
    ForObservers([&](CAppObserver& o) { o.OnDocumentAdded(*d); });
    UpdateTitle();
    return d;
}

OrSetup_482_Doc* CSetupAppCore::NewDocument()
{
    auto doc = std::make_unique<OrSetup_482_Doc>(
        m_services, static_cast<SetupDocHost*>(this), m_pTransfer.get(), m_pComputation.get());
    if (!doc->OnNewDocument())
        return nullptr;
    // Untitled documents are numbered from 1 by a counter that never goes down: the type name
    // followed by 1, 2 and so on.
    doc->SetTitle(doc->GetTypeName() + std::to_string(++m_nUntitled));
    return AddDocument(std::move(doc));
}

OrSetup_482_Doc* CSetupAppCore::OpenDocument(const std::string& path)
{
    // A file that is already open is not read again: observers are asked to activate it, and it is
    // returned.
    if (OrSetup_482_Doc* open = FindDocument(path)) {
        ForObservers([&](CAppObserver& o) { o.OnActivateRequest(*open); });
        return open;
    }
    auto doc = std::make_unique<OrSetup_482_Doc>(
        m_services, static_cast<SetupDocHost*>(this), m_pTransfer.get(), m_pComputation.get());
    if (!doc->OnOpenDocument(path))
        return nullptr;
    return AddDocument(std::move(doc));
}

std::unique_ptr<OrSetup_482_Doc> CSetupAppCore::OpenDetached(const std::string& path)
{
    auto doc = std::make_unique<OrSetup_482_Doc>(
        m_services, static_cast<SetupDocHost*>(this), m_pTransfer.get(), m_pComputation.get());
    // The document is not listed or observed, and the caller owns it. An empty path makes a new
    // document.
    if (!(path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(path)))
        return nullptr;
    return doc;
}

OrSetup_482_Doc* CSetupAppCore::OpenLibraryFile(const std::string& path)
{
    // Every changed document must be saved or declined, and every document must close, before the
    // library file opens. Any refusal returns null.
    if (!SaveAllModified() || !CloseAll())
        return nullptr;
    FireOnLoadFile();
    return OpenDocument(path);
}

OrSetup_482_Doc* CSetupAppCore::FindDocument(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    // Compares canonical forms, so a relative path or a link finds the same document; untitled
    // documents never match.
    const std::string wanted = Canonical(path);
    for (const auto& doc : m_docs)
        if (!doc->GetPathName().empty() && Canonical(doc->GetPathName()) == wanted)
            return doc.get();
    return nullptr;
}

bool CSetupAppCore::IsInTransfer(const OrSetup_482_Doc* doc) const
{
    return m_pRun && m_pRun->IsRunning() && &m_pRun->Document() == doc;
}

bool CSetupAppCore::CloseDocument(OrSetup_482_Doc* doc)
{
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
    // Unknown documents, the one in a running transfer and leased ones stay open.
    if (it == m_docs.end() || IsInTransfer(doc) || IsLeased(doc))
        return false;
    ForObservers([&](CAppObserver& o) { o.OnDocumentClosing(*doc); });
    doc->RemoveObserver(this);
    doc->NotifyClosed();
    // Found again: an observer may have closed other documents meanwhile.
    std::erase_if(m_docs, [&](const auto& d) { return d.get() == doc; });
    UpdateTitle();
    return true;
}

bool CSetupAppCore::CloseAll()
{
    // Refused outright during a transfer or while any lease is held. Otherwise documents close
    // newest first, stopping at the first refusal; those closed before it stay closed.
    if ((m_pRun && m_pRun->IsRunning()) || !m_leases.empty())
        return false;
    while (!m_docs.empty())
        if (!CloseDocument(m_docs.back().get()))
            return false;
    return true;
}

std::unique_ptr<CDocLease> CSetupAppCore::LeaseDocument(OrSetup_482_Doc& doc)
{
    // Only listed documents can be leased. Leases are counted per document, so two leases on one
    // document need two ends before it is released.
    if (std::none_of(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == &doc; }))
        return nullptr;
    auto it = std::find_if(m_leases.begin(), m_leases.end(), [&](const auto& l) { return l.first == &doc; });
    if (it == m_leases.end())
        m_leases.emplace_back(&doc, 1);
    else
        ++it->second;
    return std::unique_ptr<CDocLease>(new CDocLease(*this, doc));
}

bool CSetupAppCore::IsLeased(const OrSetup_482_Doc* doc) const
{
    return std::any_of(m_leases.begin(), m_leases.end(), [&](const auto& l) { return l.first == doc; });
}

void CSetupAppCore::LeaseEnded(OrSetup_482_Doc* doc)
{
    auto it = std::find_if(m_leases.begin(), m_leases.end(), [&](const auto& l) { return l.first == doc; });
    // An unknown document, or one that is still leased, changes nothing. The last end notifies
    // observers and may complete a pending quit.
    if (it == m_leases.end() || --it->second > 0)
        return;
    m_leases.erase(it);
    ForObservers([&](CAppObserver& o) { o.OnDocumentReleased(*doc); });
    CheckQuitReady();
}

CDocLease::~CDocLease()
{
    // A lease whose app pointer is null reports nothing.
    if (m_pApp)
        m_pApp->LeaseEnded(m_pDoc);
}

// Quitting or closing all asks about each changed setup by its title.
bool CSetupAppCore::SaveAllModified()
{
    // Stops at the first document whose save question is refused; later documents are not asked.
    for (OrSetup_482_Doc* doc : Documents())
        if (!doc->SaveModified(true))
            return false;
    return true;
}

bool CSetupAppCore::WriteCalibrationFile(OrSetup_482_Doc& doc, const std::string& path)
{
    return m_pTransfer->MakeKal3File(doc.GetObjects(), path);
}

std::vector<OrSetup_482_Doc*> CSetupAppCore::Documents() const
{
    std::vector<OrSetup_482_Doc*> out;
    for (const auto& doc : m_docs)
        out.push_back(doc.get());
    return out;
}

void CSetupAppCore::OnDocumentChanged(OrSetup_482_Doc& /*doc*/, unsigned changes)
{
    // Only saves are passed on, as the automation save event.
    if (changes & kDocSaved)
        FireOnSaveFile();
}

// ---- transfers --------------------------------------------------------------

std::unique_ptr<CTransferRun> CSetupAppCore::StartReceive(OrSetup_482_Doc& doc)
{
    // Receiving needs a free line and a connection that passes the device check.
    if (IsBusy() || !CheckConnection())
        return nullptr;
    return Start(doc, true);
}

std::unique_ptr<CTransferRun> CSetupAppCore::StartSend(OrSetup_482_Doc& doc, bool prepared)
{
    if (IsBusy())
        return nullptr;
    // An unprepared send first offers Save As for unsaved changes and later recomputes, and a
    // failed recompute cancels the send. A prepared send skips both.
    if (!prepared && doc.IsModified())
        doc.DoSaveAs();
    if (!CheckConnection())
        return nullptr;
    if (!prepared && !doc.RecomputeForSend())
        return nullptr;
    return Start(doc, false);
}

std::unique_ptr<CTransferRun> CSetupAppCore::Start(OrSetup_482_Doc& doc, bool receive)
{
    // Refused while someone else works on the document (an edit dialog, a
    // print); the run's own lease keeps it while the run refers to its objects.
    if (IsLeased(&doc))
        return nullptr;
    // A document outside the list (OpenDetached) has no other user: no lease.
    auto lease = LeaseDocument(doc);
    // The lease is taken before the session. If no session opens, returning null destroys the
    // lease, which ends it again.
    auto session = OpenSession(CDeviceSession::Kind::kTransfer);
    if (!session)
        return nullptr;
    // The transfer works on the document's objects over the session's protocol, and its progress
    // is passed to automation as a float percent.
    auto transfer = std::make_unique<CSetupTransfer>(m_services, &doc.GetObjects(), session->Protocol());
    transfer->SetExplain(m_explain);
    transfer->SetProgressSink([this](int percent) { FireOnProgress(static_cast<float>(percent)); });
    // A failed begin returns null, and the session and the lease end as they go out of scope.
    if (!(receive ? transfer->BeginReceive() : transfer->BeginSend()))
        return nullptr;
    auto run = std::make_unique<CTransferRun>(
        *this, doc, std::move(transfer), receive, std::move(session), std::move(lease));
    // The core keeps only a raw pointer to the run, and TransferEnded clears it.
    m_pRun = run.get();
    return run;
}

void CSetupAppCore::TransferEnded(CTransferRun& run)
{
    // An end reported by a run other than the current one is ignored.
    if (m_pRun != &run)
        return;
    m_pRun = nullptr;
}

bool CSetupAppCore::RequestQuit()
{
    // With a transfer or lease outstanding, the quit is only marked pending, and CheckQuitReady
    // completes it later. Otherwise sessions end and the quit may go ahead.
    if ((m_pRun && m_pRun->IsRunning()) || !m_leases.empty()) {
        m_bQuitPending = true;
        return false;
    }
    EndSessions();
    return true;
}

// ---- flags and automation ---------------------------------------------------

bool CSetupAppCore::IsSilent() const
{
    return m_services.ui.IsSilent();
}

void CSetupAppCore::SetSilent(bool silent)
{
    m_services.ui.SetSilent(silent);
}

void CSetupAppCore::AddAppObject(CAppEventSink* object)
{
    if (object && std::find(m_appObjects.begin(), m_appObjects.end(), object) == m_appObjects.end())
        m_appObjects.push_back(object);
}

void CSetupAppCore::RemoveAppObject(CAppEventSink* object)
{
    std::erase(m_appObjects, object);
}

void CSetupAppCore::FireOnLoadFile()
{
    // Automation events go out only in automated mode. They are sent to a copy of the sink list,
    // so a sink may unregister while handling one.
    if (!m_bAutomated)
        return;
    const auto objects = m_appObjects;
    for (CAppEventSink* o : objects)
        o->OnLoadFile();
}

void CSetupAppCore::FireOnSaveFile()
{
    if (!m_bAutomated)
        return;
    const auto objects = m_appObjects;
    for (CAppEventSink* o : objects)
        o->OnSaveFile();
}

void CSetupAppCore::FireOnProgress(float percent)
{
    if (!m_bAutomated)
        return;
    const auto objects = m_appObjects;
    for (CAppEventSink* o : objects)
        o->OnProgress(percent);
}

// ---- title and start-up -----------------------------------------------------

std::string CSetupAppCore::GetAppTitle() const
{
    // The title depends only on whether the string table is in a foreign language.
    return ProductTitle(IsForeignLanguage(m_services.strings));
}

void CSetupAppCore::UpdateTitle()
{
    const std::string title = GetAppTitle();
    ForObservers([&](CAppObserver& o) { o.OnTitleChanged(title); });
}

void CSetupAppCore::ApplyStartOptions(const CStartOptions& options)
{
    m_bShowUI = true;
    // An automated start hides the UI, silences messages and grants extended access; any other
    // start shows the UI.
    if (options.automated) {
        SetAutomated(true);
        SetSilent(true);
        m_bShowUI = false;
        m_bExtendedAccess = true;
    }
}

bool CSetupAppCore::InitProfileDefaults(const std::string& dataDir)
{
    // Delegates to the global function of the same name, passing the services' profile.
    return ::InitProfileDefaults(m_services.profile, dataDir);
}
