#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CAppObserver.h"
#include "app/CommandTable.h"
#include "base/ConnectionHost.h"
#include "model/SetupDocHost.h"

class CMainFrame;
class CPadFrame;
class CSetupAppCore;
class CSplashWnd;
class CStdEinstData;
class CTransferRun;
class Clock;
class Interaction;
class LanguageModule;
class OrSetup_482_Doc;
class Profile;
class QDialog;
class QLabel;
class QSocketNotifier;
class QTimer;
class SerialPortWatch;
class QtInteraction;
class SingleInstance;
class StringTable;
struct AutomationHooks;
struct CServices;
struct CStartOptions;

// The desktop program: start-up and exit, the main frame with its document
// windows, the application's commands, the splash window and the access
// choice, on the application layer (CSetupAppCore) that the automation
// server and the command line share.
namespace ondemand {
class HelpWindow;
}

class CSetupApp : public QObject, private CAppObserver, private SetupDocHost, private ConnectionHost {
    Q_OBJECT
public:
    struct Options {
        // Where the language modules lie; empty: the executable's directory.
        std::string programDir;
        // Answers the message boxes instead of Qt's (tests); null: Qt message boxes.
        Interaction* ui = nullptr;
        const AutomationHooks* hooks = nullptr;
        // Opens a page of the help; empty: the program's help window for the
        // manual's HTML pages, the desktop's viewer for another help file
        // (tests record it).
        std::function<void(const QString&)> openHelp;
    };

    explicit CSetupApp(Options options);
    ~CSetupApp() override;

    // The start-up sequence for the arguments (without the program name).
    // Returns -1 when the program runs on in the event loop, otherwise the
    // exit status (0 for a handed-over or registration run).
    int Start(const QStringList& args);
    // The exit sequence: the document windows' show command, the recent files.
    void Exit();

    CSetupAppCore& Core() const { return *m_core; }
    CServices& Services() const { return *m_services; }
    const LanguageModule& Module() const { return *m_module; }
    CMainFrame* Frame() const { return m_frame.get(); }
    CommandTable& Commands() const;
    CSplashWnd* Splash() const;
    bool IsSecondBrand() const { return m_secondBrand; }
    QtInteraction* Qt() const { return m_qtUi.get(); }

    // The document windows.
    CPadFrame* PadOf(const OrSetup_482_Doc* doc) const;
    OrSetup_482_Doc* ActiveDocument() const;

    // Opens a setup file (a file open already is brought to the front) and
    // puts it on the recent-file list.
    bool OpenFile(const QString& path);
    // A device library file, opened alone: modified documents are offered
    // for saving first (Cancel keeps everything), then all are closed.
    bool OpenLibraryFile(const QString& path);
    std::vector<QString> RecentFiles() const;
    // Puts a file first on the recent-file list and refreshes the menu.
    void AddRecent(const QString& path);

    // Ends the splash window and runs the access choice.
    void EndSplash();
    // The access choice and, for extended access with a password set, the
    // password; false when cancelled or wrong (the program then ends).
    bool RunAccessChoice();

    // Runs a started transfer in the progress dialog; true when it succeeded.
    bool RunTransfer(std::unique_ptr<CTransferRun> run);

    // Update rules for commands registered by other parts of the program.
    CommandTable::Update RequireDocument() const;
    CommandTable::Update RequireExtendedAccess() const;
    // No transfer or online exchange running.
    CommandTable::Update RequireIdle() const;

    // The help file of the chosen language in the program directory, empty
    // when there is none: a file as named, with ".html" or ".pdf" for its
    // extension, or a manual folder of its base name (its index.html).
    // Looked up once per setting; again when the user asks for help.
    QString HelpFile() const;
    // Opens the manual's page for widget (the contents for null).
    void ShowHelp(const QWidget* widget);
    // Shows an HTML page of the manual in the program's help window (loaded
    // with the on-demand library on first use); false when the library is
    // missing. Over a modal dialog the window belongs to the dialog while it
    // is open, so that it takes input.
    bool OpenHelpWindow(const QString& page);
    // The help window once opened, else null.
    ondemand::HelpWindow* HelpWindow() const;

    // The port pane: the chosen COM port and its state, told again when the
    // connection or the settings change and when adapters come and go.
    void UpdatePortPane();

    // Show command of new document windows (1 normal, 3 maximised).
    int DocumentShowCmd() const { return m_showCmd; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FindHelpFile() const;
    // CAppObserver
    void OnDocumentAdded(OrSetup_482_Doc& doc) override;
    void OnDocumentClosing(OrSetup_482_Doc& doc) override;
    void OnActivateRequest(OrSetup_482_Doc& doc) override;
    void OnTitleChanged(const std::string& title) override;
    void OnConnectionChanged() override;
    void OnBusyChanged(bool busy) override;
    void OnQuitReady() override;
    // SetupDocHost
    std::string PromptSaveAs(const std::string& proposed) override;
    bool PromptLibrarySave(std::string& path) override;
    // ConnectionHost
    bool EditPortSettings(CStdEinstData& settings) override;
    void ShowConnectText(const std::string& text) override;
    void CloseConnectDialog() override;

    bool StartServices(const CStartOptions& options);
    void WatchPorts();
    void RegisterCommands();
    void ShowAccess(unsigned textId);
    bool CloseMainFrame();
    bool ClosePad(CPadFrame& pad);
    void UpdateRecentMenu();
    void TakeUserControl();
    void ActivateFromSecondStart(const QString& file);
    void TakeHandovers();
    QString ProductTitle() const;

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnCloseAll();
    void OnConnect();
    void OnReceive();
    void OnSend();
    void OnAbout();
    void OnChangePassword();
    void OnProgramSettings();
    // The main frame's bars into the settings, and back.
    void ReadBars(CStdEinstData& settings) const;
    void ApplyBars(const CStdEinstData& settings);

    Options m_options;
    std::string m_programDir;
    std::unique_ptr<QtInteraction> m_qtUi;
    Interaction* m_ui = nullptr;
    std::unique_ptr<StringTable> m_strings;
    std::unique_ptr<LanguageModule> m_module;
    std::unique_ptr<Profile> m_profile;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<CServices> m_services;
    std::unique_ptr<CSetupAppCore> m_core;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SerialPortWatch> m_portWatch;
    std::unique_ptr<QSocketNotifier> m_portNotifier; // after the watch: goes before its descriptor
    QTimer* m_portSettle = nullptr;
    QPointer<CSplashWnd> m_splash;
    std::unique_ptr<QObject> m_helpKeys;
    ondemand::HelpWindow* m_help = nullptr;
    QPointer<QWidget> m_helpWidget;
    std::unique_ptr<QObject> m_accessKeys;
    QPointer<QDialog> m_connectDlg;
    QPointer<QLabel> m_connectText;
    bool m_secondBrand = false;
    // The help setting and the file it was found as.
    mutable std::optional<std::pair<std::string, QString>> m_helpFound;
    int m_showCmd = 3;
    int m_showCmdStored = 3;
    bool m_started = false;
    // Files handed over by later starts, opened in turn.
    std::deque<QString> m_handover;
    bool m_handingOver = false;
};
