/*
 * End-to-end tests that start the whole setup program through AppFixture::Start with a list of
 * arguments, then check the frame, the splash, the access level, the open documents and the
 * settings left on disk. Start returns -1 for a run that keeps going and otherwise the exit code,
 * as the registration switches (0) and a missing file (1) show. m_hooks replaces the automation
 * server calls and reference count, m_ui answers message boxes queued before the call that raises
 * them, and OnModal handles the next modal dialog of a type, so it must be set up before the code
 * that opens it. Several tests start the built program binary as a second process whose
 * XDG_RUNTIME_DIR is the fixture directory, so that it shares the first run's runtime directory.
 */
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <algorithm>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "AppFixture.h"
#include "app/AccessDialogs.h"
#include "app/CMainFrame.h"
#include "app/CPadFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CSplashWnd.h"
#include "app/CommandActions.h"
#include "app/CommandIds.h"
#include "app/PasswordStore.h"
#include "app/SingleInstance.h"
#include "base/ProfileKeys.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Text of the frame's access status pane, which the tests compare against the normal and extended
// access labels.
QString AccessPane(CSetupApp& app)
{
    return app.Frame()->AccessPane()->text();
}

// Path names of all open documents in the core's order; tests that do not care about order copy
// them into a set.
std::vector<std::string> OpenPaths(CSetupApp& app)
{
    std::vector<std::string> paths;
    for (OrSetup_482_Doc* d : app.Core().Documents())
        paths.push_back(d->GetPathName());
    return paths;
}

} // namespace

// A file argument starts straight into that one document: no splash, normal access, and the same
// menu resource (1003) the frame reports after SetDocumentToolbar.
TEST_F(AppFixture, FileArgumentOpensItWithoutSplashAndWithNormalAccess)
{
    const QString file = MakeSetupFile(QStringLiteral("a.736"));
    ASSERT_EQ(Start({ file }), -1);
    EXPECT_TRUE(m_app->Frame()->isVisible());
    EXPECT_EQ(m_app->Splash(), nullptr);
    EXPECT_FALSE(m_app->Core().IsExtendedAccess());
    EXPECT_EQ(AccessPane(*m_app), QStringLiteral("Normaler Zugriff"));
    EXPECT_EQ(OpenPaths(*m_app), std::vector<std::string> { file.toStdString() });
    EXPECT_EQ(m_app->Frame()->MenuResource(), 1003u);
    EXPECT_TRUE(m_app->Frame()->windowTitle().startsWith(QStringLiteral("qSENTO K11 Petite")));
    EXPECT_FALSE(m_app->Frame()->windowIcon().isNull());
}

TEST_F(AppFixture, ClosingTheWindowWhileAutomationClientsHoldObjectsOnlyHidesIt)
{
    // The hook reads this variable on every call, so setting it to 0 later in the test changes
    // what the frame sees on its next close.
    int references = 1;
    m_hooks.references = [&] { return references; };
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("held.736")) }), -1);
    ASSERT_TRUE(m_app->Frame()->isVisible());
    EXPECT_TRUE(m_app->Core().IsUserControl());

    // While a client still holds a reference, close refuses and only hides the window, closing all
    // documents and switching the UI flag off.
    EXPECT_FALSE(m_app->Frame()->close());
    EXPECT_FALSE(m_app->Frame()->isVisible());
    EXPECT_TRUE(m_app->Core().Documents().empty());
    EXPECT_FALSE(m_app->Core().IsShowUI());
    // Out of the user's control: the program ends with the clients' last release.
    EXPECT_FALSE(m_app->Core().IsUserControl());

    // With no references left and the window shown again, close goes through.
    references = 0;
    m_app->Frame()->show();
    EXPECT_TRUE(m_app->Frame()->close());
}

TEST_F(AppFixture, AutomationStartIsHiddenSilentAndExtended)
{
    int started = 0;
    // The lambda always returns true and only counts calls; each of the three spellings below
    // starts the server once, so the count ends at 3.
    m_hooks.startServer = [&](CSetupApp&) { return ++started > 0; };
    // Upper, lower and mixed case, with '/' or '-' in front, are all taken as the same switch.
    for (const char* sw : { "/AUTOMATION", "-embedding", "/Automation" }) {
        ASSERT_EQ(Start({ QString::fromLatin1(sw) }), -1) << sw;
        EXPECT_FALSE(m_app->Frame()->isVisible()) << sw;
        EXPECT_TRUE(m_app->Core().IsSilent()) << sw;
        EXPECT_TRUE(m_app->Core().IsAutomated()) << sw;
        EXPECT_TRUE(m_app->Core().IsExtendedAccess()) << sw;
        EXPECT_EQ(m_app->Splash(), nullptr);
    }
    EXPECT_EQ(started, 3);
}

TEST_F(AppFixture, RegistrationSwitches)
{
    int reg = 0, unreg = 0;
    m_hooks.registerServer = [&](const std::string&) { return ++reg > 0; };
    m_hooks.unregisterServer = [&] { return ++unreg > 0; };

    // The register switch alone registers, exits with 0 and never shows the frame.
    EXPECT_EQ(Start({ QStringLiteral("/regserver") }), 0);
    EXPECT_EQ(reg, 1);
    EXPECT_FALSE(m_app->Frame()->isVisible());

    // Both together do neither and the program runs normally, with splash;
    // a normal start refreshes the registration and announces the program.
    ASSERT_EQ(Start({ QStringLiteral("/REGSERVER"), QStringLiteral("-UnRegServer") }), -1);
    // The combined switches register nothing themselves, so the count goes from 1 to 2 only
    // through the refresh of a normal start.
    EXPECT_EQ(reg, 2);
    // The shared settings file lives under the fixture directory and must hold exactly the one
    // group written by the announcement.
    QSettings shared(
        m_dir.path() + QStringLiteral("/config/Zuvav_PuT/Zuvav_Internet.conf"), QSettings::IniFormat);
    EXPECT_EQ(shared.childGroups(), QStringList { QStringLiteral("Zuvav_Strings") });
    EXPECT_EQ(unreg, 0);
    EXPECT_TRUE(m_app->Frame()->isVisible());
    EXPECT_NE(m_app->Splash(), nullptr);
    EXPECT_EQ(m_app->Core().Documents().size(), 1u) << "a new setup";

    // Unregistering removes the settings tree.
    m_app.reset();
    ASSERT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_EQ(Start({ QStringLiteral("-UNREGSERVER") }), 0);
    EXPECT_EQ(unreg, 1);
    m_app.reset();
    // After the unregister run has ended, the settings file may still exist but must carry no
    // keys.
    QSettings check(SettingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(check.allKeys().isEmpty());
}

TEST_F(AppFixture, PathContainingASwitchIsAFile)
{
    // A path segment spelled like a switch does not count; only a whole argument is checked
    // against the switches.
    const QString file = MakeSetupFile(QStringLiteral("x/EMBEDDING/b.736"));
    ASSERT_EQ(Start({ file }), -1);
    EXPECT_FALSE(m_app->Core().IsAutomated());
    EXPECT_TRUE(m_app->Frame()->isVisible());
    EXPECT_EQ(OpenPaths(*m_app), std::vector<std::string> { file.toStdString() });
}

TEST_F(AppFixture, MissingFileArgumentEndsTheProgram)
{
    // A file argument that does not exist makes Start return exit code 1 instead of -1.
    EXPECT_EQ(Start({ Path(QStringLiteral("missing.736")) }), 1);
}

TEST_F(AppFixture, AccessChoiceAfterTheSplash)
{
    // stored is the password put in the store, choice the index picked in the access dialog (-1
    // cancels it), runs whether the program keeps going after the splash and extended the expected
    // access level.
    struct Case {
        const char* stored;
        int choice;
        const char* entered; // null: no password dialog expected
        bool runs;
        bool extended;
    };
    // An empty stored password gives extended access with no password dialog; a password differing
    // only in case ends the program with normal access.
    const Case cases[] = {
        { "", 1, nullptr, true, true }, { "geheim", 0, nullptr, true, false },
        { "geheim", 1, "geheim", true, true }, { "geheim", 1, "Geheim", false, false },
        { "", -1, nullptr, false, false }, // choice cancelled
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start({}), -1);
        ASSERT_NE(m_app->Splash(), nullptr);
        // The password is stored after Start but before EndSplash, because the access choice only
        // happens when the splash ends.
        PasswordStore(m_app->Services().profile).Store(c.stored);
        bool asked = false;
        // The password dialog is only expected after the choice is accepted, so its handler is set
        // up inside the choice handler, right after accept.
        OnModal<CAccessChoiceDlg>([&](CAccessChoiceDlg& d) {
            if (c.choice < 0) {
                d.reject();
                return;
            }
            d.SetSelection(c.choice);
            d.accept();
            if (c.entered)
                OnModal<CPasswordDlg>([&](CPasswordDlg& p) {
                    asked = true;
                    p.Edit()->setText(QString::fromLatin1(c.entered));
                    p.accept();
                });
        });
        // Both answers are queued before EndSplash because the message boxes appear during it, in
        // this order.
        if (c.entered && !c.runs)
            m_ui.Answer(IDOK); // "Das Passwort ist falsch."
        if (!c.runs)
            m_ui.Answer(IDNO); // the new setup is not saved when the program ends
        m_app->EndSplash();
        EXPECT_EQ(m_app->Splash(), nullptr);
        EXPECT_EQ(asked, c.entered != nullptr) << c.stored << " " << c.choice;
        EXPECT_EQ(m_app->Core().IsExtendedAccess(), c.extended) << c.stored << " " << c.choice;
        if (c.runs) {
            EXPECT_EQ(AccessPane(*m_app),
                QString::fromUtf8(c.extended ? "Erweiterter Zugriff" : "Normaler Zugriff"));
            QApplication::processEvents();
            EXPECT_TRUE(m_app->Frame()->isVisible());
        } else {
            // The program ends through the event loop, so the test waits up to 2000 ms for the
            // frame to be hidden.
            EXPECT_TRUE(WaitFor([&] { return !m_app->Frame()->isVisible(); }, 2000)) << "the program ends";
        }
    }
}

TEST_F(AppFixture, SplashEndsAtTheFirstKeyPressWhichIsConsumed)
{
    ASSERT_EQ(Start({}), -1);
    ASSERT_NE(m_app->Splash(), nullptr);
    // The choice dialog that follows the splash is accepted with its default selection so the test
    // does not block on it.
    OnModal<CAccessChoiceDlg>([](CAccessChoiceDlg& d) { d.accept(); });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(m_app->Frame(), &press);
    // The frame consumes the key press that ends the splash, while the splash itself goes away
    // only later, hence the wait.
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(WaitFor([&] { return m_app->Splash() == nullptr; }));
}

TEST_F(AppFixture, ExtendedAccessCommandsFollowTheAccessLevel)
{
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("c.736")) }), -1);
    CMainFrame& f = *m_app->Frame();
    // Enablement is only recomputed by UpdateCommands, so it is called again after each change of
    // access level.
    f.UpdateCommands();
    // These actions and table commands are all disabled under normal access; only 643 is checked
    // again once extended access is on.
    for (unsigned id : { 643u, 773u, 807u, 32891u })
        EXPECT_FALSE(f.Actions().Action(id)->isEnabled()) << id;
    for (unsigned id : { 580u, 581u, 546u, 578u })
        EXPECT_FALSE(f.Commands().State(id).enabled) << id;
    m_app->Core().SetExtendedAccess(true);
    f.UpdateCommands();
    EXPECT_TRUE(f.Actions().Action(643)->isEnabled());
}

TEST_F(AppFixture, ChangePasswordStoresOnlyAHash)
{
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("d.736")) }), -1);
    // The change-password command is run under extended access, with both new fields filled alike.
    m_app->Core().SetExtendedAccess(true);
    OnModal<CChangePasswordDlg>([](CChangePasswordDlg& d) {
        d.New()->setText(QStringLiteral("Kennwort9"));
        d.Repeat()->setText(QStringLiteral("Kennwort9"));
        d.accept();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_CHANGE_PASSWORD));
    EXPECT_EQ(m_ui.LastText(), "\nDas Passwort wurde geändert.\n");
    // Destroying the app writes the settings, so the file read next holds what was stored: no
    // clear text, only an argon2id hash.
    m_app.reset();
    QFile f(SettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_FALSE(content.contains("Kennwort9"));
    EXPECT_TRUE(content.contains("$argon2id$"));
}

TEST_F(AppFixture, DocumentWindowShowCommandIsStoredWhenChanged)
{
    const QString file = MakeSetupFile(QStringLiteral("e.736"));
    ASSERT_EQ(Start({ file }), -1);
    CPadFrame* pad = m_app->PadOf(m_app->Core().Documents().front());
    ASSERT_NE(pad, nullptr);
    // The show command is 3 while the document window is maximised, which is the default, and 1
    // after showNormal; minimising leaves it unchanged.
    EXPECT_TRUE(pad->isMaximized()) << "maximised by default";
    pad->showMinimized();
    EXPECT_EQ(m_app->DocumentShowCmd(), 3) << "minimising changes nothing";
    pad->showNormal();
    EXPECT_EQ(m_app->DocumentShowCmd(), 1);
    // Exit and a fresh Start with the same file prove the value is kept and used for the next
    // document window.
    m_app->Exit();
    m_app.reset();
    ASSERT_EQ(Start({ file }), -1);
    EXPECT_EQ(m_app->DocumentShowCmd(), 1);
    EXPECT_FALSE(m_app->PadOf(m_app->Core().Documents().front())->isMaximized());
}

TEST_F(AppFixture, FileOpenTwiceActivatesTheOpenWindowAndFillsTheRecentList)
{
    const QString a = MakeSetupFile(QStringLiteral("f1.736"));
    const QString b = MakeSetupFile(QStringLiteral("f2.736"));
    ASSERT_EQ(Start({ a }), -1);
    ASSERT_TRUE(m_app->OpenFile(b));
    // Opening a file that is already open activates its window instead of adding a second
    // document.
    ASSERT_TRUE(m_app->OpenFile(a));
    EXPECT_EQ(m_app->Core().Documents().size(), 2u);
    EXPECT_EQ(m_app->ActiveDocument()->GetPathName(), a.toStdString());
    // The recent list is ordered with the last opened first, so a (opened again) comes before b.
    const auto recent = m_app->RecentFiles();
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], a);
    EXPECT_EQ(recent[1], b);
}

TEST_F(AppFixture, SecondStartHandsItsFileToTheFirst)
{
    const QString a = MakeSetupFile(QStringLiteral("g1.736"));
    const QString b = MakeSetupFile(QStringLiteral("g2.736"));
    ASSERT_EQ(Start({ a }), -1);
    // The second run hands its file to the first, exits normally with 0, and the first then shows
    // two documents; the handoff is asynchronous, hence the waits.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(K11_BIN_DIR "/k11setup"), { b });
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return m_app->Core().Documents().size() == 2; }));
}

TEST_F(AppFixture, AFileHandedToAHiddenAutomationRunShowsItsWindow)
{
    m_hooks.startServer = [](CSetupApp&) { return true; };
    const QString file = MakeSetupFile(QStringLiteral("uebergabe.736"));
    ASSERT_EQ(Start({ QStringLiteral("/AUTOMATION") }), -1);
    ASSERT_FALSE(m_app->Frame()->isVisible());
    ASSERT_FALSE(m_app->Core().IsUserControl());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(K11_BIN_DIR "/k11setup"), { file });
    // A file handed to a hidden automation run shows the frame and its document window and hands
    // control to the user.
    ASSERT_TRUE(WaitFor([&] { return m_app->Core().Documents().size() == 1; }));
    EXPECT_TRUE(m_app->Frame()->isVisible());
    EXPECT_TRUE(m_app->Core().IsShowUI());
    EXPECT_TRUE(m_app->Core().IsUserControl()) << "the user has taken over";
    EXPECT_TRUE(m_app->PadOf(m_app->Core().Documents().front())->isVisible());
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0);
}

TEST_F(AppFixture, SplashAndAboutShowTheBrandOfTheConfiguredModule)
{
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        // This module entry selects the second brand for title, splash and about window.
        settings.setValue(QStringLiteral("Landessprache/DLL"), QStringLiteral("QSNK11_X.DLL"));
    }
    ASSERT_EQ(Start({}), -1);
    EXPECT_TRUE(m_app->Frame()->windowTitle().startsWith(QStringLiteral("RA-X K11 Petite")));
    ASSERT_NE(m_app->Splash(), nullptr);
    EXPECT_EQ(m_app->Splash()->findChild<QLabel*>(QStringLiteral("title"))->text(),
        QStringLiteral("RA-X K11 Petite"));
    EXPECT_EQ(m_app->Splash()->VersionLine(), QStringLiteral("Version 1.09 N"));
    EXPECT_TRUE(m_app->IsSecondBrand()) << "the about window follows it";
}

// Many later starts with files in quick succession, all at once against the
// running program: each ends with 0, every file opens, the first keeps going.
TEST_F(AppFixture, FiftySecondStartsInQuickSuccession)
{
    constexpr int kStarts = 50;
    const QString first = MakeSetupFile(QStringLiteral("s00.736"));
    ASSERT_EQ(Start({ first }), -1);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> starts;
    std::set<std::string> expected { first.toStdString() };
    // Files s01 to s50 are copies of s00; with width 2 and '0' fill, i = 7 gives s07.736, so
    // expected holds 51 paths.
    for (int i = 1; i <= kStarts; ++i) {
        const QString file = Path(QStringLiteral("s%1.736").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(first, file));
        expected.insert(file.toStdString());
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(K11_BIN_DIR "/k11setup"), { file });
        starts.push_back(std::move(p));
        // Up to 10 ms of event processing between launches lets the first run accept connections
        // while the later ones are still starting.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // All 50 processes get up to 240000 ms to finish before their exit codes are checked; stderr
    // is printed for any that fail.
    EXPECT_TRUE(WaitFor(
        [&] {
            return std::all_of(starts.begin(), starts.end(),
                [](const auto& p) { return p->state() == QProcess::NotRunning; });
        },
        240000));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i]->exitStatus(), QProcess::NormalExit) << i + 1;
        EXPECT_EQ(starts[i]->exitCode(), 0)
            << i + 1 << ": " << starts[i]->readAllStandardError().toStdString();
    }
    // Documents arrive asynchronously, so the test waits up to 60000 ms until the count matches
    // before comparing the paths.
    EXPECT_TRUE(WaitFor([&] { return m_app->Core().Documents().size() == expected.size(); }, 60000));
    std::set<std::string> open;
    for (const std::string& path : OpenPaths(*m_app))
        open.insert(path);
    EXPECT_EQ(open, expected);
    EXPECT_TRUE(m_app->Frame()->isVisible());
    EXPECT_TRUE(SingleInstance::IsRunning()) << "the first still listens";
}

TEST_F(AppFixture, StaleSocketDoesNotBlockTheNextStart)
{
    // A socket file nobody listens on, as a crashed run leaves it.
    const QByteArray name = SingleInstance::ServerName().toLocal8Bit();
    // bind creates the socket file, and closing without listen or unlink leaves it behind with
    // nothing listening.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // snprintf cuts the name to the size of sun_path and always ends it with a zero byte.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", name.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(name)));
    // The new run must start and then listen on the same name despite the leftover file.
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("h.736")) }), -1);
    EXPECT_TRUE(SingleInstance::IsRunning()) << "the new run listens on it";
}

TEST_F(AppFixture, DropOfASetupFileOpensIt)
{
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("i1.736")) }), -1);
    const QString b = MakeSetupFile(QStringLiteral("i2.736"));
    QMimeData mime;
    // Of the two dropped files only the setup file is opened, so the count goes from 1 to 2; a
    // drop with no setup file returns false.
    mime.setUrls({ QUrl::fromLocalFile(b), QUrl::fromLocalFile(Path(QStringLiteral("notes.txt"))) });
    EXPECT_TRUE(m_app->Frame()->HandleDrop(mime));
    EXPECT_EQ(m_app->Core().Documents().size(), 2u);
    QMimeData other;
    other.setUrls({ QUrl::fromLocalFile(Path(QStringLiteral("notes.txt"))) });
    EXPECT_FALSE(m_app->Frame()->HandleDrop(other));
}
