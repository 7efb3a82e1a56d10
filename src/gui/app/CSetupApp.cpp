/*
 * Runs the program. Start parses the arguments and either hands the file to a running instance or
 * starts the services, the core and the main frame. It then serves automation hidden, registers,
 * or shows the window with splash, access choice and a first document. The core reports documents,
 * titles, connection and busy state through host and observer callbacks, which become document
 * windows, captions, command states and the port pane. Commands go into the frame's command table,
 * each with an update rule; recent files, the show command and the help setting live in the
 * profile.
 */
#include "app/CSetupApp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AccessDialogs.h"
#include "app/AccessKeys.h"
#include "app/AutomationHooks.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CPadFrame.h"
#include "app/CPortStatus.h"
#include "app/CSetupAppCore.h"
#include "app/CSplashWnd.h"
#include "app/CStartOptions.h"
#include "app/CTransferDlg.h"
#include "app/CTransferRun.h"
#include "app/CommandActions.h"
#include "app/CommandIds.h"
#include "app/CommandPlugins.h"
#include "app/CompareCommands.h"
#include "app/FileCommands.h"
#include "app/HelpPages.h"
#include "app/MainEntry.h"
#include "app/OnDemand.h"
#include "app/PasswordStore.h"
#include "app/QtInteraction.h"
#include "app/ShellTexts.h"
#include "app/SingleInstance.h"
#include "app/WindowPlacement.h"
#include "base/Brand.h"
#include "base/Installation.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CStdEinstData.h"
#include "model/CStdEinstProfil.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/LanguageModule.h"
#include "platform/LanguageStartup.h"
#include "platform/LinuxSerialPorts.h"
#include "platform/ProgramDir.h"
#include "platform/SerialPortWatch.h"
#include "platform/SettingsProfile.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"
#include "ui/CStdEinstDlg.h"
#include "ui/DialogEnv.h"
#include "ui/LibraryCommands.h"

namespace {

// The Qt translation the language module asks for ("qtbase_de"; empty for none).
constexpr unsigned IDS_QT_TRANSLATION = 26700;
constexpr const char* kRecentSection = "Recent File List";

// Relative paths resolve against the current directory here, so a file passed to a running
// instance or put in the recent list names the same file later.
QString AbsolutePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

CSetupApp::CSetupApp(Options options)
    : m_options(std::move(options))
{
}

CSetupApp::~CSetupApp()
{
    // The key filters go first; then the core stops reporting here, the event filter is removed,
    // and the frame's signals and close handler are cut so closing the frame cannot call back into
    // a half-destroyed application.
    m_helpKeys.reset();
    m_accessKeys.reset();
    if (m_core)
        m_core->RemoveObserver(this);
    qApp->removeEventFilter(this);
    // Document windows go before the documents they show.
    if (m_frame) {
        m_frame->MdiArea()->disconnect(this);
        m_frame->SetCloseHandler({});
    }
    m_frame.reset();
    m_core.reset();
}

CSplashWnd* CSetupApp::Splash() const
{
    return m_splash;
}

CommandTable& CSetupApp::Commands() const
{
    return m_frame->Commands();
}

QString CSetupApp::ProductTitle() const
{
    return CSplashWnd::ProductTitle(m_secondBrand);
}

bool CSetupApp::StartServices(const CStartOptions& options)
{
    // An empty configured directory falls back to the platform's; a trailing slash is added so
    // names can be appended directly, e.g. "/opt/prog" becomes "/opt/prog/".
    m_programDir = m_options.programDir.empty() ? GetProgramDir() : m_options.programDir;
    if (!m_programDir.empty() && m_programDir.back() != '/')
        m_programDir += '/';
    ondemand::SetDirectory(QString::fromStdString(m_programDir));
    m_qtUi = std::make_unique<QtInteraction>();
    m_qtUi->SetMessageDelegate(m_options.ui);
    // m_ui is the generic interface to the same object that the Qt-specific calls below use.
    m_ui = m_qtUi.get();
    m_strings = std::make_unique<StringTable>();
    m_module = std::make_unique<LanguageModule>();
    LanguageStartup startup;
    // The language startup fills module, string table and profile; when it fails, the start ends
    // before any window exists.
    if (!startup.Run(m_programDir, *m_ui, *m_module, *m_strings, options.unregServer))
        return false;
    // The brand of the splash and about windows is the configured module's,
    // as the caption's and the printout's; the settings location follows the
    // first module.
    m_secondBrand = IsForeignLanguage(*m_strings);
    // Qt's own buttons and dialogs follow the module; numbers and dates keep
    // the program's own format (no QLocale change).
    const std::string* qtTranslation = m_strings->Find(IDS_QT_TRANSLATION);
    // Without the string an empty name is passed on.
    InstallQtTranslations(qtTranslation ? QString::fromStdString(*qtTranslation) : QString());
    m_profile = startup.TakeProfile();
    m_clock = std::make_unique<SystemClock>();
    // The services hold references to objects owned here, so profile, strings, UI and clock must
    // outlive the services and the core built on them.
    m_services
        = std::make_unique<CServices>(CServices { *m_profile, *m_strings, *m_ui, *m_clock, m_programDir });
    m_core = std::make_unique<CSetupAppCore>(*m_services, TermiosSerialBackend::Factory());
    // From here on the core can call back, as document host, connection host and observer.
    m_core->ApplyStartOptions(options);
    m_core->SetDocHost(this);
    m_core->SetConnectionHost(this);
    m_core->AddObserver(this);
    m_qtUi->SetTitle(QString::fromStdString(startup.AppName()));
    return true;
}

// Returns an exit code when the program should end at once (0 handed over or registered, 1
// failure), or -1 when the event loop should run.
int CSetupApp::Start(const QStringList& args)
{
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(a.toStdString());
    const CStartOptions options = CStartOptions::Parse(list);

    // One program per user: a later start of any kind hands over its file.
    const QString file
        = options.file.empty() ? QString() : AbsolutePath(QString::fromStdString(options.file));
    // The handover runs before any service starts, so a second start leaves nothing behind; with
    // an empty path the running program only comes to front.
    if (SingleInstance::SendToRunning(file))
        return 0;

    // The maker's shared list of installed programs learns of this one.
    SettingsProfile shared(installation::kSettingsKey, installation::kProfileName);
    AnnounceInstallation(shared, installation::Identification());

    if (!StartServices(options))
        return 1;

    m_instance = std::make_unique<SingleInstance>();
    // Another start that began at the same moment may have won the socket:
    // it takes the file, as if it had been running first.
    if (!m_instance->Listen() && SingleInstance::IsRunning() && SingleInstance::SendToRunning(file))
        return 0;
    connect(m_instance.get(), &SingleInstance::Activate, this, &CSetupApp::ActivateFromSecondStart);

    // Both the current and the stored show command start from the profile, default 3 (maximised);
    // Exit writes only when they differ.
    m_showCmd = m_showCmdStored = m_profile->GetInt(prof::kSecSettings, prof::kKeyShowCmd, 3);

    // An interactive start opens a document at once (the file or a new one):
    // its menus are the first and only ones built.
    const bool documentFirst = !m_core->IsAutomated() && !options.IsRegistration();
    // Automated and registration starts build the no-document menus instead.
    m_frame = std::make_unique<CMainFrame>(*m_module, *m_services, nullptr,
        documentFirst ? CMainFrame::kDocumentResource : CMainFrame::kNoDocumentResource);
    // Message boxes from the UI layer are parented to the frame.
    m_qtUi->SetParent(m_frame.get());
    // Dialogs and document windows show the program's icon as well.
    QApplication::setWindowIcon(m_frame->windowIcon());
    m_frame->SetCloseHandler([this] { return CloseMainFrame(); });
    m_frame->SetDropHandler([this](const QString& path) { OpenFile(path); });
    // Qt also reports null when the main window loses focus; only a null with an empty window list
    // switches to the no-document menus.
    connect(m_frame->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (!m_frame)
            return;
        if (w)
            m_frame->SetDocumentToolbar();
        else if (m_frame->MdiArea()->subWindowList().isEmpty())
            m_frame->SetNoDocumentUI();
        m_frame->UpdateCommands();
    });
    RegisterCommands();
    InstallCommandPlugins(*this);
    // F1 in dialogs and access keys for every dialog the program shows.
    m_helpKeys = std::make_unique<HelpPages::KeyFilter>(m_frame.get(), [this](QWidget* w) { ShowHelp(w); });
    qApp->installEventFilter(m_helpKeys.get());
    m_accessKeys = std::make_unique<AccessKeys::Filter>();
    qApp->installEventFilter(m_accessKeys.get());
    // The recent menu and the title are filled before anything is shown.
    UpdateRecentMenu();
    m_core->UpdateTitle();
    if (!options.IsRegistration())
        WatchPorts();

    // Every start but a registration keeps the file type and the automation
    // activation current (written only where the content differs).
    if (!options.IsRegistration() && m_options.hooks && m_options.hooks->registerServer)
        m_options.hooks->registerServer(QCoreApplication::applicationFilePath().toStdString());

    // An automation start keeps the frame hidden and serves clients; a failed server start ends
    // with 1, otherwise the event loop runs and queued handovers are taken on its first turn.
    if (m_core->IsAutomated()) {
        m_frame->hide();
        if (m_options.hooks && m_options.hooks->startServer && !m_options.hooks->startServer(*this))
            return 1;
        m_started = true;
        QTimer::singleShot(0, this, &CSetupApp::TakeHandovers);
        return -1;
    }

    // Registration ends the program at once: unregistering also deletes the whole profile tree,
    // and the exit code is 1 only when the hook that ran failed.
    if (options.IsRegistration()) {
        bool ok = true;
        if (options.unregServer) {
            if (m_options.hooks && m_options.hooks->unregisterServer)
                ok = m_options.hooks->unregisterServer();
            m_profile->DeleteTree();
        } else if (m_options.hooks && m_options.hooks->registerServer) {
            ok = m_options.hooks->registerServer(QCoreApplication::applicationFilePath().toStdString());
        }
        return ok ? 0 : 1;
    }

    // A run the user started serves automation clients too, without events.
    if (m_options.hooks && m_options.hooks->startServer)
        m_options.hooks->startServer(*this);

    m_core->SetShowUI(true);
    // Placement is restored before the splash decision, so a window restored minimised gets
    // neither the splash nor, with it, the access choice.
    m_frame->RestorePlacement(WindowPlacement::kShowNormal);

    // The splash ends at the first key or mouse press caught by the application-wide filter, or
    // after 40 seconds, whichever comes first.
    if (!m_frame->isMinimized() && options.file.empty()) {
        m_splash = new CSplashWnd(*m_services, *m_module, m_secondBrand, m_frame.get());
        m_splash->show();
        qApp->installEventFilter(this);
        QTimer::singleShot(40000, this, &CSetupApp::EndSplash);
    }
    // The start text of the access level shows now; EndSplash replaces it after the access choice.
    ShowAccess(m_core->IsExtendedAccess() ? IDS_EXTENDED_ACCESS_START : IDS_NORMAL_ACCESS_START);

    // A failure to create or open the first document ends the start with 1 before any handover is
    // taken.
    if (options.file.empty()) {
        if (!m_core->NewDocument())
            return 1;
    } else if (!OpenFile(file)) {
        return 1;
    }
    m_started = true;
    // Deferred to the first event-loop turn, so handovers that arrived during the start open after
    // the first document.
    QTimer::singleShot(0, this, &CSetupApp::TakeHandovers);
    m_frame->UpdateCommands();
    return -1;
}

void CSetupApp::Exit()
{
    // Only the show command is saved here, and only when a document window's maximise or restore
    // changed it since the last write.
    if (!m_profile)
        return;
    if (m_showCmd != m_showCmdStored) {
        m_profile->WriteInt(prof::kSecSettings, prof::kKeyShowCmd, m_showCmd);
        m_showCmdStored = m_showCmd;
    }
}

// ---- documents and windows ---------------------------------------------------

CPadFrame* CSetupApp::PadOf(const OrSetup_482_Doc* doc) const
{
    // Linear search of the area's windows; null for a null document or one without a window.
    if (!m_frame || !doc)
        return nullptr;
    for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList())
        if (auto* pad = qobject_cast<CPadFrame*>(w); pad && pad->Document() == doc)
            return pad;
    return nullptr;
}

OrSetup_482_Doc* CSetupApp::ActiveDocument() const
{
    if (!m_frame)
        return nullptr;
    auto* pad = qobject_cast<CPadFrame*>(m_frame->MdiArea()->activeSubWindow());
    if (!pad) {
        // A hidden run has no active window: the last document counts.
        const auto list = m_frame->MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        // ActivationHistoryOrder puts the most recently active window last.
        pad = list.isEmpty() ? nullptr : qobject_cast<CPadFrame*>(list.back());
    }
    return pad ? pad->Document() : nullptr;
}

void CSetupApp::OnDocumentAdded(OrSetup_482_Doc& doc)
{
    // Created unparented and handed to the area; it deletes itself when closed.
    auto* pad = new CPadFrame(*m_services, doc);
    pad->SetCloseRequest([this](CPadFrame& p) { return ClosePad(p); });
    // The user's maximise or restore becomes the show command for later document windows and for
    // Exit.
    connect(pad, &CPadFrame::ShowCmdChanged, this, [this](int cmd) { m_showCmd = cmd; });
    m_frame->MdiArea()->addSubWindow(pad);
    // In a hidden run the window shows once an automation client shows the main frame.
    if (m_showCmd == CPadFrame::kShowMaximized)
        pad->showMaximized();
    else
        pad->showNormal();
    m_frame->MdiArea()->setActiveSubWindow(pad);
    m_frame->SetDocumentToolbar();
}

void CSetupApp::OnDocumentClosing(OrSetup_482_Doc& doc)
{
    if (CPadFrame* pad = PadOf(&doc))
        pad->CloseForced();
}

void CSetupApp::OnActivateRequest(OrSetup_482_Doc& doc)
{
    if (CPadFrame* pad = PadOf(&doc)) {
        // A minimised window is restored first, because activation alone would leave it minimised.
        if (pad->isMinimized())
            pad->showNormal();
        m_frame->MdiArea()->setActiveSubWindow(pad);
    }
}

bool CSetupApp::ClosePad(CPadFrame& pad)
{
    OrSetup_482_Doc* doc = pad.Document();
    // A window whose document is already gone closes without asking.
    if (!doc)
        return true;
    // A document in transfer refuses to close, and a cancelled save prompt keeps it; only then
    // does the core close it, which may still refuse.
    if (m_core->IsInTransfer(doc) || !doc->SaveModified())
        return false;
    return m_core->CloseDocument(doc);
}

bool CSetupApp::CloseMainFrame()
{
    // Each step can keep the window open: the core's quit request, the save prompts, then closing
    // all documents.
    if (!m_core->RequestQuit())
        return false;
    if (!m_core->SaveAllModified())
        return false;
    if (!m_core->CloseAll())
        return false;
    if (m_options.hooks && m_options.hooks->references && m_options.hooks->references() > 0) {
        // Automation clients still hold objects: the program goes on hidden,
        // out of the user's control, and ends with their last release.
        m_frame->SavePlacement();
        m_frame->hide();
        m_core->SetShowUI(false);
        m_core->SetUserControl(false);
        return false;
    }
    return true;
}

void CSetupApp::OnQuitReady()
{
    // Posted so the close runs after the core's current call returns; it still passes through
    // CloseMainFrame.
    if (m_frame)
        QTimer::singleShot(0, m_frame.get(), &QWidget::close);
}

void CSetupApp::OnTitleChanged(const std::string& title)
{
    if (m_frame)
        m_frame->setWindowTitle(QString::fromStdString(title));
}

void CSetupApp::OnConnectionChanged()
{
    if (m_frame)
        m_frame->UpdateCommands();
    UpdatePortPane();
}

void CSetupApp::WatchPorts()
{
    m_portWatch = std::make_unique<SerialPortWatch>(LinuxSerialPorts::RootOfThisRun());
    // Without a usable watch descriptor the pane is filled once and device events never refresh
    // it.
    if (m_portWatch->Fd() >= 0) {
        // udev adds the node first, then the by-id link and the rights: the
        // pane waits for the burst to end and lists the adapters once.
        m_portSettle = new QTimer(this);
        m_portSettle->setSingleShot(true);
        m_portSettle->setInterval(SerialPortWatch::SettleMs());
        connect(m_portSettle, &QTimer::timeout, this, &CSetupApp::UpdatePortPane);
        m_portNotifier = std::make_unique<QSocketNotifier>(m_portWatch->Fd(), QSocketNotifier::Read);
        connect(m_portNotifier.get(), &QSocketNotifier::activated, this, [this] {
            // Each taken event restarts the single-shot timer, so a burst ends in one update
            // SettleMs after its last event.
            if (m_portWatch->Take())
                m_portSettle->start();
        });
    }
    UpdatePortPane();
}

void CSetupApp::UpdatePortPane()
{
    if (!m_frame || !m_core)
        return;
    const LinuxSerialPorts system(LinuxSerialPorts::RootOfThisRun());
    const CPortStatus status
        = CPortStatus::Of(*m_profile, m_core->IsConnected() ? m_core->GetPortNumber() - 1 : -1, system);
    m_frame->SetPortText(
        QString::fromStdString(status.Text(*m_services)), QString::fromStdString(status.Advice(*m_services)));
}

void CSetupApp::OnBusyChanged(bool /*busy*/)
{
    if (m_frame)
        m_frame->UpdateCommands();
}

bool CSetupApp::OpenFile(const QString& path)
{
    const QString abs = AbsolutePath(path);
    // A failed open changes neither the recent list nor user control.
    if (!m_core->OpenDocument(abs.toStdString()))
        return false;
    AddRecent(abs);
    TakeUserControl();
    return true;
}

void CSetupApp::TakeUserControl()
{
    // A document the user opened or created in the shown window keeps an
    // automation run going after its last client.
    if (m_core->IsShowUI())
        m_core->SetUserControl(true);
}

void CSetupApp::ActivateFromSecondStart(const QString& file)
{
    // Requests queue up; TakeHandovers returns at once while another run is in progress or the
    // start is unfinished.
    m_handover.push_back(file);
    TakeHandovers();
}

void CSetupApp::TakeHandovers()
{
    // One at a time, in the order they came, once the start is done: a
    // request arriving while a file opens (a message box runs an event loop
    // of its own) waits for its turn instead of opening in the middle.
    if (m_handingOver || !m_started || !m_frame || m_handover.empty())
        return;
    // The flag stops a nested event loop from starting a second pass over the queue.
    m_handingOver = true;
    while (!m_handover.empty()) {
        const QString file = m_handover.front();
        m_handover.pop_front();
        // An empty entry opens nothing, but the window still comes to front below.
        if (file.isEmpty())
            continue;
        if (!m_core->IsShowUI()) {
            // A file handed over by the user to a program running hidden for
            // automation: the user takes over, the window shows with the file.
            m_core->SetShowUI(true);
            m_frame->RestorePlacement(WindowPlacement::kShowNormal);
            m_frame->setAcceptDrops(true);
        }
        // The user asked for it: a failure to open it is shown.
        CSilentScope loud(*m_core, false);
        OpenFile(file);
    }
    m_handingOver = false;
    // A program that stays hidden is not raised; otherwise the frame and then any modal dialog
    // come to front, the dialog last so it keeps focus.
    if (m_core->IsShowUI()) {
        if (m_frame->isMinimized())
            m_frame->showNormal();
        m_frame->raise();
        m_frame->activateWindow();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    }
}

// ---- recent files -------------------------------------------------------------

std::vector<QString> CSetupApp::RecentFiles() const
{
    std::vector<QString> files;
    // Empty slots are skipped, so the list may be shorter than kRecentCount and later entries move
    // up.
    for (int i = 1; i <= CommandActions::kRecentCount; ++i) {
        const std::string f = m_profile->GetString(kRecentSection, "File" + std::to_string(i), "");
        if (!f.empty())
            files.push_back(QString::fromStdString(f));
    }
    return files;
}

void CSetupApp::AddRecent(const QString& path)
{
    std::vector<QString> files = RecentFiles();
    // With four slots holding A,B,C,D: adding C gives C,A,B,D; adding E gives E,A,B,C,D, which is
    // cut to E,A,B,C.
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(CommandActions::kRecentCount))
        files.resize(CommandActions::kRecentCount);
    // Every slot is rewritten, and unused ones get empty strings, so gaps close up in the profile
    // too.
    for (int i = 0; i < CommandActions::kRecentCount; ++i) {
        const std::string key = "File" + std::to_string(i + 1);
        m_profile->WriteString(kRecentSection, key,
            i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)].toStdString() : "");
    }
    UpdateRecentMenu();
}

void CSetupApp::UpdateRecentMenu()
{
    if (!m_frame)
        return;
    std::vector<QString> shown;
    for (const QString& f : RecentFiles())
        shown.push_back(QDir::toNativeSeparators(f));
    m_frame->Actions().SetRecentFiles(shown);
}

// ---- splash and access --------------------------------------------------------

bool CSetupApp::eventFilter(QObject* watched, QEvent* event)
{
    // This filter is installed only while the splash exists; all other events pass on.
    if (m_splash) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // The press that ends the splash window is not passed on.
            QTimer::singleShot(0, this, &CSetupApp::EndSplash);
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CSetupApp::EndSplash()
{
    if (!m_splash)
        return;
    qApp->removeEventFilter(this);
    delete m_splash;
    // A frame minimised in the meantime skips the access choice.
    if (m_frame->isMinimized())
        return;
    // Cancelling the access choice or the password closes the main window.
    if (!RunAccessChoice()) {
        QTimer::singleShot(0, m_frame.get(), &QWidget::close);
        return;
    }
    ShowAccess(m_core->IsExtendedAccess() ? IDS_EXTENDED_ACCESS : IDS_NORMAL_ACCESS);
    m_frame->UpdateCommands();
}

bool CSetupApp::RunAccessChoice()
{
    CAccessChoiceDlg choice(*m_services, m_frame.get());
    if (choice.exec() != QDialog::Accepted)
        return false;
    // Selection 1 means extended access; any other value means normal access.
    const bool extended = choice.Selection() == 1;
    m_core->SetExtendedAccess(extended);
    PasswordStore store(*m_profile);
    // Extended access without a stored password is granted directly; with one, a cancelled
    // password dialog falls back to normal access and ends the program.
    if (extended && store.IsSet()) {
        CPasswordDlg password(*m_services, store, m_frame.get());
        if (password.exec() != QDialog::Accepted) {
            m_core->SetExtendedAccess(false);
            return false;
        }
        m_core->SetExtendedAccess(true);
    }
    return true;
}

void CSetupApp::ShowAccess(unsigned textId)
{
    m_frame->SetAccessText(ModuleString(*m_services, textId));
}

// ---- prompts and connection windows ----------------------------------------------

std::string CSetupApp::PromptSaveAs(const std::string& proposed)
{
    QString path = QString::fromStdString(proposed);
    // An empty result tells the caller the user cancelled.
    if (!FileCommands::PromptFileName(*m_services, m_frame.get(), path, 0, false))
        return {};
    return path.toStdString();
}

bool CSetupApp::EditPortSettings(CStdEinstData& settings)
{
    // A hidden or silent run cannot ask: the connect attempt ends.
    if (!m_frame || !m_core->IsShowUI() || m_core->IsSilent())
        return false;
    // The bar visibility goes into the settings and a copy is kept, so only fields that differ are
    // written after the dialog.
    ReadBars(settings);
    CStdEinstData before;
    before.Assign(settings);
    CStdEinstDlg dlg(
        CDialogEnv { *m_services, m_module.get() }, settings, m_core->PortFactory(), m_frame.get());
    // Here the dialog demands a port, because the connect attempt needs one.
    dlg.SetPortRequired(true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The connection code writes the port; what else was changed is kept too.
    CStdEinstProfil(*m_profile).WriteChanged(before, settings);
    ApplyBars(settings);
    return true;
}

bool CSetupApp::PromptLibrarySave(std::string& path)
{
    return LibraryCommands::PromptLibrarySave(
        CDialogEnv { *m_services, m_module.get() }, m_frame.get(), path);
}

void CSetupApp::ShowConnectText(const std::string& text)
{
    if (!m_core->IsShowUI())
        return;
    // Created on the first text and reused afterwards; later texts only replace the label.
    if (!m_connectDlg) {
        m_connectDlg = new QDialog(m_frame.get());
        m_connectDlg->setObjectName(QStringLiteral("ConnectDlg"));
        m_connectDlg->setWindowTitle(ProductTitle());
        auto* layout = new QVBoxLayout(m_connectDlg);
        m_connectText = new QLabel(m_connectDlg);
        m_connectText->setMinimumWidth(300);
        layout->addWidget(m_connectText);
        m_connectDlg->show();
    }
    m_connectText->setText(QString::fromStdString(text));
    // repaint paints at once instead of at the next event-loop turn, so the text appears while the
    // caller keeps the loop busy.
    m_connectDlg->repaint();
}

void CSetupApp::CloseConnectDialog()
{
    delete m_connectDlg;
}

// ---- transfers -------------------------------------------------------------------

bool CSetupApp::RunTransfer(std::unique_ptr<CTransferRun> run)
{
    if (!run)
        return false;
    const bool receive = run->IsReceive();
    const QString startTitle = ModuleString(*m_services, receive ? 22080 : 22082);
    const QString runTitle = ModuleString(*m_services, receive ? 22081 : 22083);
    // A hidden run transfers without a dialog and returns the run's own result.
    if (!m_core->IsShowUI())
        return run->RunToEnd();
    CTransferDlg dlg(*m_services, *run, startTitle, runTitle, m_frame.get());
    // Progress reaches the dialog only while it runs; the sink is cleared before the dialog is
    // destroyed.
    m_qtUi->SetProgressSink(&dlg);
    dlg.exec();
    m_qtUi->SetProgressSink(nullptr);
    const bool ok = run->Succeeded();
    run.reset();
    m_frame->UpdateCommands();
    return ok;
}

// ---- commands ----------------------------------------------------------------------

CommandTable::Update CSetupApp::RequireDocument() const
{
    // Update rules are evaluated at each UpdateCommands and capture this, so they read the state
    // current at that moment.
    return [this](CommandState& s) { s.enabled = ActiveDocument() != nullptr; };
}

CommandTable::Update CSetupApp::RequireExtendedAccess() const
{
    return [this](CommandState& s) { s.enabled = m_core->IsExtendedAccess(); };
}

CommandTable::Update CSetupApp::RequireIdle() const
{
    return [this](CommandState& s) { s.enabled = !m_core->IsBusy(); };
}

void CSetupApp::RegisterCommands()
{
    CommandTable& t = m_frame->Commands();
    auto always = CommandTable::Update {};
    // Close is also disabled while the core holds the active document leased.
    auto docIdle = [this](CommandState& s) {
        OrSetup_482_Doc* doc = ActiveDocument();
        s.enabled = doc && !m_core->IsLeased(doc);
    };
    t.Register(
        cmd::ID_FILE_NEW, [this] { OnFileNew(); }, always);
    t.Register(
        cmd::ID_FILE_OPEN, [this] { OnFileOpen(); }, always);
    t.Register(
        cmd::ID_FILE_CLOSE,
        [this] {
            if (CPadFrame* pad = PadOf(ActiveDocument()))
                pad->close();
        },
        docIdle);
    t.Register(
        cmd::ID_FILE_SAVE, [this] { OnFileSave(); }, RequireDocument());
    t.Register(
        cmd::ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); }, RequireDocument());
    t.Register(
        cmd::ID_FILE_CLOSE_ALL, [this] { OnCloseAll(); }, RequireIdle());
    t.Register(
        cmd::ID_APP_EXIT, [this] { m_frame->close(); }, always);
    t.Register(
        cmd::ID_APP_ABOUT, [this] { OnAbout(); }, always);
    t.Register(cmd::ID_DOCUMENT_TOOLBAR, [this] {
        m_frame->SetDocumentToolbar();
        m_core->UpdateTitle();
    });
    t.Register(
        cmd::ID_APP_CONNECT, [this] { OnConnect(); },
        [this](CommandState& s) {
            // Someone else's session (an automation client's) keeps the line.
            s.enabled = !m_core->IsBusy() && !m_core->HasForeignSession({});
            s.checked = m_core->IsConnected();
        });
    t.Register(
        cmd::ID_DOC_RECEIVE, [this] { OnReceive(); }, RequireIdle());
    t.Register(
        cmd::ID_DOC_SEND, [this] { OnSend(); },
        [this](CommandState& s) { s.enabled = !m_core->IsBusy() && ActiveDocument(); });
    t.Register(
        cmd::ID_CHANGE_PASSWORD, [this] { OnChangePassword(); }, RequireExtendedAccess());
    t.Register(
        cmd::ID_PROGRAM_SETTINGS, [this] { OnProgramSettings(); }, always);
    // Help index, using help and default help open the manual's contents,
    // help (F1) and context help the page of the window in front; without a
    // help file they stay disabled.
    for (int id : { cmd::ID_HELP_INDEX, cmd::ID_HELP_USING, cmd::ID_DEFAULT_HELP, cmd::ID_HELP,
             cmd::ID_CONTEXT_HELP }) {
        const bool contents = id != cmd::ID_HELP && id != cmd::ID_CONTEXT_HELP;
        t.Register(
            static_cast<unsigned>(id),
            [this, contents] {
                if (contents) {
                    ShowHelp(nullptr);
                    return;
                }
                // In the main window the page of the document window in front.
                QWidget* focus = QApplication::focusWidget();
                // With no focus, or focus inside the main window, the active document window's
                // page is used; a focused dialog gives its own page.
                if (!focus || focus->window() == m_frame.get())
                    focus = m_frame->MdiArea()->activeSubWindow();
                ShowHelp(focus);
            },
            [this](CommandState& s) { s.enabled = !HelpFile().isEmpty(); });
    }
    // In the module's tables but without a function: always disabled.
    for (int id : { cmd::ID_DEVICE_UNUSED_580, cmd::ID_DEVICE_UNUSED_581, cmd::ID_DEVICE_UNUSED_546,
             cmd::ID_DEVICE_UNUSED_578 })
        t.Register(
            static_cast<unsigned>(id), [] {}, [](CommandState& s) { s.enabled = false; });
    t.Register(
        cmd::ID_WINDOW_CASCADE, [this] { m_frame->Cascade(); }, RequireDocument());
    t.Register(
        cmd::ID_WINDOW_TILE_HORZ, [this] { m_frame->MdiArea()->tileSubWindows(); }, RequireDocument());
    t.Register(
        cmd::ID_WINDOW_ARRANGE, [this] { m_frame->MdiArea()->tileSubWindows(); }, RequireDocument());
    // The ids follow ID_FILE_MRU_FILE1 in order; slot i reads the list when clicked and does
    // nothing if the list has fewer entries.
    for (int i = 0; i < CommandActions::kRecentCount; ++i) {
        t.Register(
            cmd::ID_FILE_MRU_FILE1 + static_cast<unsigned>(i),
            [this, i] {
                const auto files = RecentFiles();
                if (static_cast<std::size_t>(i) < files.size()) {
                    m_core->FireOnLoadFile();
                    OpenFile(files[static_cast<std::size_t>(i)]);
                }
            },
            always);
    }
}

void CSetupApp::OnFileNew()
{
    // Only a successful new document gives control to the user; the title updates either way.
    if (m_core->NewDocument())
        TakeUserControl();
    m_core->UpdateTitle();
}

void CSetupApp::OnFileOpen()
{
    QString path;
    // A cancelled prompt fires no load event.
    if (!FileCommands::PromptFileName(*m_services, m_frame.get(), path, FileCommands::IDS_OPEN_TITLE, true))
        return;
    m_core->FireOnLoadFile();
    OpenFile(path);
    m_core->UpdateTitle();
}

bool CSetupApp::OpenLibraryFile(const QString& path)
{
    OrSetup_482_Doc* doc = m_core->OpenLibraryFile(AbsolutePath(path).toStdString());
    if (doc) {
        AddRecent(QString::fromStdString(doc->GetPathName()));
        TakeUserControl();
    }
    // A failed library open may leave no document, so the frame returns to the no-document menus.
    if (m_core->Documents().empty())
        m_frame->SetNoDocumentUI();
    m_core->UpdateTitle();
    return doc != nullptr;
}

void CSetupApp::OnFileSave()
{
    // The path is recorded only after a successful save; after Save As it can be a new one.
    if (OrSetup_482_Doc* doc = ActiveDocument())
        if (doc->DoFileSave())
            AddRecent(QString::fromStdString(doc->GetPathName()));
}

void CSetupApp::OnFileSaveAs()
{
    if (OrSetup_482_Doc* doc = ActiveDocument())
        if (doc->DoSaveAs())
            AddRecent(QString::fromStdString(doc->GetPathName()));
}

void CSetupApp::OnCloseAll()
{
    // A cancelled save prompt closes nothing; the menus switch only once every document has
    // closed.
    if (!m_core->SaveAllModified())
        return;
    if (!m_core->CloseAll())
        return;
    m_frame->SetNoDocumentUI();
    m_core->UpdateTitle();
}

void CSetupApp::OnConnect()
{
    m_core->ToggleConnection();
    m_core->UpdateTitle();
    m_frame->UpdateCommands();
}

void CSetupApp::OnReceive()
{
    OrSetup_482_Doc* doc = ActiveDocument();
    // Receiving with no active document opens a new one to receive into; if that fails, nothing
    // happens.
    if (!doc) {
        // New setup from the transmitter: a new document, then its receive.
        doc = m_core->NewDocument();
        if (!doc)
            return;
    }
    RunTransfer(m_core->StartReceive(*doc));
}

void CSetupApp::OnSend()
{
    // The comparison is offered only after a send that succeeded.
    if (OrSetup_482_Doc* doc = ActiveDocument(); doc && RunTransfer(m_core->StartSend(*doc)))
        CompareCommands::OfferAfterSend(*this, *doc);
}

void CSetupApp::OnAbout()
{
    CAboutDlg dlg(*m_services, *m_module, m_secondBrand, m_frame.get());
    dlg.exec();
}

void CSetupApp::OnChangePassword()
{
    PasswordStore store(*m_profile);
    CChangePasswordDlg dlg(*m_services, store, m_frame.get());
    // Only an accepted change shows the confirmation.
    if (dlg.exec() == QDialog::Accepted)
        m_ui->AppMessageBox(
            "\n" + m_services->LoadResString(IDS_PASSWORD_CHANGED) + "\n", MB_OK | MB_ICONINFORMATION);
}

void CSetupApp::ReadBars(CStdEinstData& settings) const
{
    // isVisibleTo gives the state the bars would have if the frame were shown, so a hidden frame
    // still reports the configured bars.
    settings.m_bToolBar = m_frame->ToolBar()->isVisibleTo(m_frame.get());
    settings.m_bStatusBar = m_frame->statusBar()->isVisibleTo(m_frame.get());
}

void CSetupApp::ApplyBars(const CStdEinstData& settings)
{
    m_frame->ToolBar()->setVisible(settings.m_bToolBar);
    m_frame->statusBar()->setVisible(settings.m_bStatusBar);
    m_frame->UpdateCommands();
}

void CSetupApp::OnProgramSettings()
{
    CStdEinstProfil store(*m_profile);
    CStdEinstData settings;
    store.Load(settings);
    ReadBars(settings);
    CStdEinstData before;
    before.Assign(settings);
    CStdEinstDlg dlg(
        CDialogEnv { *m_services, m_module.get() }, settings, m_core->PortFactory(), m_frame.get());
    // The port in use is passed less one, or -1 when not connected, as in the port pane.
    dlg.SetOwnPort(m_core->IsConnected() ? m_core->GetPortNumber() - 1 : -1);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Only changed fields are written, and the pane refreshes because the port setting may have
    // changed.
    store.WriteChanged(before, settings);
    ApplyBars(settings);
    UpdatePortPane();
}

QString CSetupApp::HelpFile() const
{
    // Looked up once per name: the command update asks at every turn.
    const std::string setting = m_profile->GetString(prof::kSecLanguage, prof::kKeyHelp, "");
    // The pair records the setting it was found for: an unchanged setting reuses the result, even
    // an empty one, and a changed one searches again.
    if (!m_helpFound || m_helpFound->first != setting)
        m_helpFound = std::make_pair(setting, FindHelpFile());
    return m_helpFound->second;
}

QString CSetupApp::FindHelpFile() const
{
    // "Landessprache"/"Hilfe" names the help of the chosen language; it is
    // found as named, with ".html" or ".pdf" for its extension, or as a
    // folder of its base name holding the manual, in any letter case.
    const QString named
        = QFileInfo(QString::fromStdString(m_profile->GetString(prof::kSecLanguage, prof::kKeyHelp, "")))
              .fileName();
    if (named.isEmpty())
        return {};
    const QString base = QFileInfo(named).completeBaseName();
    // Example: the setting guide.txt looks for guide.txt, guide.html, guide.pdf and a folder
    // guide, preferred in that order.
    const QStringList wanted = { named, base + QStringLiteral(".html"), base + QStringLiteral(".pdf"), base };
    const QDir dir(QString::fromStdString(m_programDir));
    // Without QDir::CaseSensitive the filters match in any letter case; the loops below keep the
    // order of wanted as the preference.
    const QStringList found = dir.entryList(wanted, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& want : wanted)
        for (const QString& entry : found) {
            if (entry.compare(want, Qt::CaseInsensitive) != 0)
                continue;
            const QFileInfo info(dir.filePath(entry));
            // A readable file is taken at once; a directory counts only when its contents page is
            // readable.
            if (info.isFile() && info.isReadable())
                return info.filePath();
            const QString contents = QDir(info.filePath()).filePath(QLatin1String(HelpPages::kContents));
            if (info.isDir() && QFileInfo(contents).isReadable())
                return contents;
        }
    return {};
}

void CSetupApp::ShowHelp(const QWidget* widget)
{
    m_helpFound.reset(); // the user asks: look again
    const QString file = HelpFile();
    if (file.isEmpty())
        return;
    const QString path = HelpPages::PagePath(
        file, widget ? HelpPages::PageOf(widget) : QString::fromLatin1(HelpPages::kContents));
    if (m_options.openHelp)
        m_options.openHelp(path);
    else if (!path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) || !OpenHelpWindow(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

ondemand::HelpWindow* CSetupApp::HelpWindow() const
{
    // m_help is returned only while m_helpWidget is set.
    return m_helpWidget ? m_help : nullptr;
}

bool CSetupApp::OpenHelpWindow(const QString& page)
{
    // The help is parented to the modal dialog in front, if any, so it can be used beside that
    // dialog; otherwise to the main frame.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = m_frame.get();
    if (!m_helpWidget) {
        ondemand::Module* module = ondemand::Load();
        // When the on-demand component cannot load, false lets the caller fall back to the
        // desktop's handler.
        if (!module)
            return false;
        const CServices& s = *m_services;
        const ondemand::HelpTexts texts { ModuleString(s, IDS_HELP_TITLE), ModuleString(s, IDS_HELP_CONTENTS),
            ModuleString(s, IDS_HELP_BACK), ModuleString(s, IDS_HELP_FORWARD),
            ModuleString(s, IDS_HELP_SEARCH), ModuleString(s, IDS_HELP_NO_HITS) };
        m_help = module->CreateHelp(texts, owner);
        m_helpWidget = m_help->Widget();
    } else if (m_helpWidget->parentWidget() != owner) {
        // setParent with Qt::Window can move the widget, so its geometry is saved and set again.
        const QRect where = m_helpWidget->geometry();
        m_helpWidget->setParent(owner, Qt::Window);
        m_helpWidget->setGeometry(where);
    }
    // Back to the main window when the dialog it was opened over ends.
    if (auto* dialog = qobject_cast<QDialog*>(owner))
        connect(dialog, &QDialog::finished, m_helpWidget, [this] {
            if (m_helpWidget && m_frame && m_helpWidget->parentWidget() != m_frame.get()) {
                const bool shown = m_helpWidget->isVisible();
                const QRect where = m_helpWidget->geometry();
                m_helpWidget->setParent(m_frame.get(), Qt::Window);
                m_helpWidget->setGeometry(where);
                m_helpWidget->setVisible(shown);
            }
        });
    m_help->Open(page);
    return true;
}
