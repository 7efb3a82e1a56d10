#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CDeviceSession.h"
#include "app/CStartOptions.h"
#include "base/CSteps.h"
#include "base/ConnectionHost.h"
#include "base/Services.h"
#include "comm/SerialBackend.h"
#include "model/CDocObserver.h"
#include "model/CGeraeteKonfig.h"
#include "model/SetupDocHost.h"

class CAppComputation;
class CAppEventSink;
class CDocLease;
class CAppObserver;
class CDeviceConnection;
class CDocTransfer;
class CSetupProtokoll;
class CTransferRun;
class OrSetup_482_Doc;

// What the application object owns that is not a window, shared by the
// desktop program, the automation server and the command line: the services,
// the one connection to a transmitter with its busy state, the open documents
// (all created with the same prompts, calibration-file transfer and
// computation), the silent, UI, automation and extended-access flags, the
// automation Application objects with their events, the title and the
// start-up steps that are not windows.
//
// The transmitter is reached only through device sessions (OpenSession), the
// open documents are held through leases (LeaseDocument). Rules (the table is
// in docs/architecture.md): Connect, a second transfer and an exclusive
// session are refused while busy; Disconnect is refused while a session of
// someone else is open and ends the caller's own sessions first; closing or
// reloading a leased document is refused; a quit is deferred while a transfer
// runs or a document is leased and ends every other session first.
class CSetupAppCore : private CDocObserver, private ConnectionHost, private SetupDocHost {
public:
    CSetupAppCore(CServices& services, SerialBackendFactory factory);
    ~CSetupAppCore() override;
    CSetupAppCore(const CSetupAppCore&) = delete;
    CSetupAppCore& operator=(const CSetupAppCore&) = delete;

    CServices& Services() const { return m_services; }

    // ---- front end -------------------------------------------------------
    // File prompts (Save As, device library save) for every document.
    void SetDocHost(SetupDocHost* host) { m_pDocHost = host; }
    // Windows around connecting (interface settings, search dialog).
    void SetConnectionHost(ConnectionHost* host) { m_pConnectionHost = host; }
    // Shown when the transmitter's configuration code is not supported.
    void SetExplain(CGeraeteKonfig::Explain explain);
    void AddObserver(CAppObserver* observer);
    void RemoveObserver(CAppObserver* observer);

    // ---- connection ------------------------------------------------------
    CDeviceConnection& Connection() { return *m_pConnection; }
    // The connection, connecting by port search first when there is none.
    CSetupProtokoll* GetProtocol();
    // GetProtocol one exchange at a time (the automation server steps it
    // on its event loop); true when a connection exists.
    CSteps<bool> ProtocolSteps();
    // port >= 1: that COM port only; < 1: search. Refused while busy.
    bool Connect(int port);
    // Connect one exchange at a time; the connection is busy meanwhile.
    CSteps<bool> ConnectSteps(int port);
    // Refused (false) while a transfer runs or a session of someone other
    // than `owner` is open (empty: the program's user); the owner's own
    // sessions end first (their restores run). True when no connection remains.
    bool Disconnect(const std::string& owner = {});
    // Command 513: disconnects, or connects by search (message 21581 on failure).
    void ToggleConnection();
    bool CheckDevice(CSetupProtokoll* protocol = nullptr);
    // The device commands' checks: a connection (made on demand), a passed
    // device check and the checked flag.
    bool CheckConnection();
    bool IsConnected() const;
    bool GetDeviceOk() const;
    bool GetDeviceChecked() const;
    uint16_t GetDeviceWord0() const;
    const std::string& GetDeviceText() const;
    bool IsBusy() const;
    // COM number (1..9) of the connection, 0 when none.
    int GetPortNumber() const;
    // Opens serial ports (the settings dialog's port probe).
    const SerialBackendFactory& PortFactory() const;

    // ---- device sessions -------------------------------------------------
    // A session on the present connection (no connecting here: the device
    // commands check the connection first). Null without a connection, and for
    // a transfer or exclusive session while the connection is busy.
    std::unique_ptr<CDeviceSession> OpenSession(CDeviceSession::Kind kind, const std::string& owner = {});
    // A session of someone other than `owner` is open (a device window, an
    // automation call or simulation, a transfer).
    bool HasForeignSession(const std::string& owner) const;
    bool HasSessions() const { return !m_sessions.empty(); }
    // Ends every open session (restores run, holders are told); the
    // connection stays.
    void EndSessions();

    // ---- documents -------------------------------------------------------
    // A new setup (File New), titled "Setup1", "Setup2", ... in the order of
    // creation during this run; null when it could not be created.
    OrSetup_482_Doc* NewDocument();
    // Opens a setup file. A file that is open already is not read again:
    // observers get OnActivateRequest and that document is returned.
    OrSetup_482_Doc* OpenDocument(const std::string& path);
    // Device library file: asks to save every modified document (Cancel:
    // null, nothing else happens), closes all, OnLoadFile, opens the path.
    OrSetup_482_Doc* OpenLibraryFile(const std::string& path);
    // The open document of that file (the same file by any spelling), or null.
    OrSetup_482_Doc* FindDocument(const std::string& path) const;
    // Closes without asking to save; refused (false) for a leased document
    // (in transfer, in an edit dialog, printing, in an automation call).
    bool CloseDocument(OrSetup_482_Doc* doc);
    // Closes every document without asking; refused (nothing closed) while a
    // transfer runs or a document is leased.
    bool CloseAll();
    // Holds the document while someone works on it for longer than one call:
    // closing and reloading it are refused until the lease ends. Null when
    // the document is not open here.
    std::unique_ptr<CDocLease> LeaseDocument(OrSetup_482_Doc& doc);
    bool IsLeased(const OrSetup_482_Doc* doc) const;
    // Asks to save each modified document; false when one was cancelled.
    bool SaveAllModified();
    std::vector<OrSetup_482_Doc*> Documents() const;
    // A document outside the list (no observer hears of it), with the same
    // hosts as the listed ones: a setup file read for a comparison, or with
    // an empty path a new setup to receive the transmitter's into. Null when
    // the file could not be read (after its message).
    std::unique_ptr<OrSetup_482_Doc> OpenDetached(const std::string& path);
    // The calibration file of the document's setup at path (its name decides
    // the file's name, as a save with "OD_TRANS_AKTIV" does).
    bool WriteCalibrationFile(OrSetup_482_Doc& doc, const std::string& path);
    bool IsInTransfer(const OrSetup_482_Doc* doc) const;

    // ---- transfers -------------------------------------------------------
    // Receive (command 32786): connection checks, then the run; null when
    // refused (busy, no transmitter), after the messages.
    std::unique_ptr<CTransferRun> StartReceive(OrSetup_482_Doc& doc);
    // Send (command 32785): a modified document is saved through Save As
    // first, connection checks, the computation, then the run. prepared:
    // the automation method, without save prompt and computation.
    std::unique_ptr<CTransferRun> StartSend(OrSetup_482_Doc& doc, bool prepared = false);
    CTransferRun* CurrentTransfer() const { return m_pRun; }

    // ---- quitting --------------------------------------------------------
    // True when the program may end now; every session has then been ended
    // (restores run). While a transfer runs or a document is leased the quit
    // is deferred: false now, OnQuitReady once both are over.
    bool RequestQuit();
    bool IsQuitPending() const { return m_bQuitPending; }

    // ---- flags -----------------------------------------------------------
    // Silent: program message boxes without a cancel choice are not shown.
    bool IsSilent() const;
    void SetSilent(bool silent);
    bool IsShowUI() const { return m_bShowUI; }
    void SetShowUI(bool show) { m_bShowUI = show; }
    bool IsAutomated() const { return m_bAutomated; }
    // Started for automation: not under the user's control.
    void SetAutomated(bool automated)
    {
        m_bAutomated = automated;
        m_bUserControl = !automated;
    }
    // The user controls the program: started it, or took over a run started
    // for automation (created or opened a document in the shown window). A
    // program out of the user's control ends with its last automation client;
    // closing the main window while clients hold objects gives control back.
    bool IsUserControl() const { return m_bUserControl; }
    void SetUserControl(bool user) { m_bUserControl = user; }
    bool IsExtendedAccess() const { return m_bExtendedAccess; }
    void SetExtendedAccess(bool extended) { m_bExtendedAccess = extended; }

    // ---- automation ------------------------------------------------------
    void AddAppObject(CAppEventSink* object);
    void RemoveAppObject(CAppEventSink* object);
    const std::vector<CAppEventSink*>& AppObjects() const { return m_appObjects; }
    // Each does nothing unless the program was started for automation.
    void FireOnLoadFile();
    void FireOnSaveFile();
    void FireOnProgress(float percent);

    // ---- title and start-up ----------------------------------------------
    // "qSENTO K11 Petite", or "RA-X K11 Petite" for a second-brand module.
    std::string GetAppTitle() const;
    // Tells the observers the caption (after every change of the open documents).
    void UpdateTitle();
    // The switches' flags: started for automation is hidden, silent, with
    // extended access and events; otherwise the UI is shown.
    void ApplyStartOptions(const CStartOptions& options);
    // Writes the missing settings defaults; dataDir ends with '/'.
    bool InitProfileDefaults(const std::string& dataDir);

private:
    friend class CTransferRun;
    friend class CDeviceSession;
    friend class CDocLease;
    void SessionEnded(CDeviceSession& session);
    // A session whose holder stays went off the line; it comes back through
    // ResumeSession or ends through SuspendedEnded.
    void SessionSuspended(CDeviceSession& session);
    void SuspendedEnded(CDeviceSession& session);
    // Connects again and puts a suspended session back on the line.
    bool ResumeSession(CDeviceSession& session);
    // A line that went ends the connection (sessions first: a device window's
    // is suspended, any other ended), so that the next device command
    // connects again. A running transfer keeps the line until it fails.
    void DropLostLine();
    void LeaseEnded(OrSetup_482_Doc* doc);
    // A deferred quit whose transfer and leases are over goes on.
    void CheckQuitReady();
    // CDocObserver: saves become automation events.
    void OnDocumentChanged(OrSetup_482_Doc& doc, unsigned changes) override;
    // ConnectionHost: forwarded to the front end; observers follow the connection.
    bool EditPortSettings(CStdEinstData& settings) override;
    void ShowConnectText(const std::string& text) override;
    void CloseConnectDialog() override;
    void ConnectionChanged() override;
    // SetupDocHost: forwarded to the front end.
    std::string PromptSaveAs(const std::string& proposed) override;
    bool PromptLibrarySave(std::string& path) override;

    OrSetup_482_Doc* AddDocument(std::unique_ptr<OrSetup_482_Doc> doc);
    std::unique_ptr<CTransferRun> Start(OrSetup_482_Doc& doc, bool receive);
    void TransferEnded(CTransferRun& run);
    void NotifyBusy(bool busy);
    template <class F> void ForObservers(F f);

    CServices& m_services;
    std::unique_ptr<CDeviceConnection> m_pConnection;
    std::unique_ptr<CDocTransfer> m_pTransfer;
    std::unique_ptr<CAppComputation> m_pComputation;
    CGeraeteKonfig::Explain m_explain;
    SetupDocHost* m_pDocHost = nullptr;
    ConnectionHost* m_pConnectionHost = nullptr;
    std::vector<CAppObserver*> m_observers;
    std::vector<std::unique_ptr<OrSetup_482_Doc>> m_docs;
    std::vector<CAppEventSink*> m_appObjects;
    CTransferRun* m_pRun = nullptr;
    std::vector<CDeviceSession*> m_sessions;
    std::vector<CDeviceSession*> m_suspended;
    std::vector<std::pair<const OrSetup_482_Doc*, int>> m_leases;
    bool m_bQuitPending = false;
    bool m_bDropping = false;
    // New documents are named after the document type and this count: "Setup1", "Setup2", ...
    unsigned m_nUntitled = 0;
    bool m_bShowUI = false;
    bool m_bAutomated = false;
    bool m_bUserControl = true;
    bool m_bExtendedAccess = false;
};

// A hold on an open document (CSetupAppCore::LeaseDocument). The document
// stays open while the lease exists; Get is null once the application has
// gone first.
class CDocLease {
public:
    ~CDocLease();
    CDocLease(const CDocLease&) = delete;
    CDocLease& operator=(const CDocLease&) = delete;
    OrSetup_482_Doc* Get() const { return m_pDoc; }

private:
    friend class CSetupAppCore;
    CDocLease(CSetupAppCore& app, OrSetup_482_Doc& doc)
        : m_pApp(&app)
        , m_pDoc(&doc)
    {
    }
    CSetupAppCore* m_pApp;
    OrSetup_482_Doc* m_pDoc;
};

// Silent for the lifetime of the scope (an automation call), then the flag
// as it was, so a user's later dialog is not silenced.
class CSilentScope {
public:
    explicit CSilentScope(CSetupAppCore& app, bool silent = true)
        : m_app(app)
        , m_bWas(app.IsSilent())
    {
        m_app.SetSilent(silent);
    }
    ~CSilentScope() { m_app.SetSilent(m_bWas); }
    CSilentScope(const CSilentScope&) = delete;
    CSilentScope& operator=(const CSilentScope&) = delete;

private:
    CSetupAppCore& m_app;
    bool m_bWas;
};
