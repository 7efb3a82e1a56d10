/*
 * Tests the program settings dialog on its own and inside the running program, including its
 * ports, adapters, connection check and the commands around it. Pseudo-terminals stand in for
 * serial adapters: one is left free, and the other is held open by a second backend so the dialog
 * sees it as busy. A FakeSerialRoot, named through K11_SERIAL_ROOT, offers USB adapters with
 * maker, model and serial number that tests plug in and pull out. SettingsDialogTest builds the
 * dialog directly on a DialogTestEnv. ProgramSettingsTest runs the whole program with a simulator
 * and works the modal dialog through OnModal callbacks. Every COM number a test does not set
 * points at a missing path, so the machine's own ports never change a result.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <fcntl.h>
#include <map>
#include <set>
#include <stdlib.h>
#include <unistd.h>

#include "../integration/SimProcess.h"
#include "AppFixture.h"
#include "DialogTestEnv.h"
#include "FakeSerialRoot.h"
#include "WaitUntil.h"
#include "app/CMainFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CommandActions.h"
#include "app/CommandIds.h"
#include "base/ProfileKeys.h"
#include "model/CStdEinstData.h"
#include "model/CStdEinstProfil.h"
#include "platform/LanguageModule.h"
#include "platform/TermiosSerialBackend.h"
#include "ui/CStdEinstDlg.h"

namespace {

// A pseudo-terminal whose slave side stands in for a serial adapter.
struct Pty {
    Pty()
    {
        // grantpt and unlockpt must both succeed before the slave side can be opened; if any step
        // fails, path stays empty.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            path = ::ptsname(master);
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
    // -1 means no master was opened, and the destructor then closes nothing.
    int master = -1;
    std::string path;
};

std::string PortKey(int com)
{
    // PortKey(3) gives the port prefix followed by "3".
    return std::string(prof::kKeyPortPrefix) + std::to_string(com);
}

// COM1..COM9 on paths that do not exist, so the machine's own ports do not count.
void PortsNowhere(Profile& p, const QString& dir)
{
    // COM1..COM9 become "<dir>/none1" .. "<dir>/none9", none of which exists.
    for (int com = 1; com <= 9; ++com)
        p.WriteString(
            prof::kSecProtocol, PortKey(com), (dir + QStringLiteral("/none%1").arg(com)).toStdString());
}

// COM2 free, COM3 held open by another program, the others missing.
struct SettingsDialogTest : ::testing::Test {
    SettingsDialogTest()
    {
        // All nine ports are first set to nowhere, and only then are COM2 and COM3 pointed at the
        // two pseudo-terminals.
        PortsNowhere(t.profile, dir.path());
        t.profile.WriteString(prof::kSecProtocol, PortKey(2), free.path);
        t.profile.WriteString(prof::kSecProtocol, PortKey(3), held.path);
        // holder keeps COM3 open for the whole test, so the dialog's own open of it is refused as
        // busy.
        EXPECT_TRUE(holder.Open(held.path));
        // Two languages are listed and English is chosen, so the language box has two entries with
        // English selected.
        t.profile.WriteInt(prof::kSecLanguages, prof::kKeyCount, 2);
        t.profile.WriteString(prof::kSecLanguages, "Name0", "Deutsch");
        t.profile.WriteString(prof::kSecLanguages, "Name1", "English");
        t.profile.WriteString(prof::kSecLanguage, prof::kKeyName, "English");
    }

    std::string Joined(unsigned a, const char* between, unsigned b) const
    {
        // Joins two texts looked up by id with the given separator; the refusal messages below are
        // built this way.
        return t.Text(a) + between + t.Text(b);
    }

    DialogTestEnv t;
    QTemporaryDir dir;
    Pty free;
    Pty held;
    TermiosSerialBackend holder;
};

TEST_F(SettingsDialogTest, PortsShowPathAndStateAndRefusalsKeepTheDialogOpen)
{
    CStdEinstData settings;
    CStdEinstProfil(t.profile).Load(settings);
    // Port index 1 is COM2: index i of the port box stands for COM i+1.
    settings.m_nPortIndex = 1;
    CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
    d.show();
    auto* port = Control<QComboBox>(&d, "c1522");
    auto* undo = Control<QLineEdit>(&d, "c1750");
    auto* language = Control<QComboBox>(&d, "c1557");
    // One entry per COM number, each giving its path and whether it can be opened.
    ASSERT_EQ(port->count(), 9);
    EXPECT_EQ(port->itemText(1).toStdString(), "COM2 (" + free.path + ") - verfügbar");
    EXPECT_EQ(port->itemText(2).toStdString(), "COM3 (" + held.path + ") - belegt");
    EXPECT_EQ(port->currentIndex(), 1);
    EXPECT_EQ(language->count(), 2);
    EXPECT_EQ(language->currentText(), QStringLiteral("English"));
    EXPECT_FALSE(Control<QCheckBox>(&d, "c2118")->isVisible());
    // The undo depth loaded from the profile shows as 10.
    EXPECT_EQ(undo->text(), QStringLiteral("10"));

    const std::string undoMessage = Joined(22016, "\n", 22017);
    const std::string portMessage = Joined(22018, "", 22019);
    // Each row sets a port and an undo depth and names the message that must refuse OK, or nullptr
    // when OK must close the dialog; the one row that passes comes last.
    const struct {
        int port;
        const char* depth;
        const std::string* refusal;
    } cases[] = {
        { 1, "100", &undoMessage },
        { 1, "-1", &undoMessage },
        { 1, "zehn", &undoMessage },
        { 2, "5", &portMessage }, // held by another program
        { 4, "5", &portMessage }, // no such device
        { 1, "0", nullptr },
    };
    for (const auto& c : cases) {
        // Clearing first makes LastText belong to this accept alone.
        t.ui.Clear();
        // Index 2 is COM3, which is held, and index 4 is COM5, which points nowhere.
        port->setCurrentIndex(c.port);
        undo->setText(QString::fromLatin1(c.depth));
        d.accept();
        if (c.refusal) {
            EXPECT_TRUE(d.isVisible()) << c.depth;
            EXPECT_EQ(t.ui.LastText(), *c.refusal) << c.port << " " << c.depth;
            // A refusal moves focus to the control at fault; the cast gives both arms of the
            // conditional the same pointer type.
            EXPECT_EQ(d.focusWidget(), c.refusal == &undoMessage ? static_cast<QWidget*>(undo) : port);
            // A refused OK writes nothing back, so the depth stays at its loaded 10.
            EXPECT_EQ(settings.m_nUndoDepth, 10);
        } else {
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(t.ui.Messages().empty()) << t.ui.LastText();
        }
    }
    // Only the last row passed, and it stored depth 0 with COM2 still chosen.
    EXPECT_EQ(settings.m_nUndoDepth, 0);
    EXPECT_EQ(settings.m_nPortIndex, 1);
}

// "Verbindung prüfen" reports the steps and stops at the first that fails:
// nobody answers on COM2, another opener holds COM3.
TEST_F(SettingsDialogTest, CheckConnectionNamesTheFailingStep)
{
    CStdEinstData settings;
    CStdEinstProfil(t.profile).Load(settings);
    CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
    const struct {
        int index;
        std::string expected;
    } cases[] = {
        { 1,
            "Fehlgeschlagen bei: Antwort erhalten\nDie Schnittstelle COM2: (" + free.path
                + ") ist geöffnet, aber kein Messumformer antwortet." },
        { 2,
            "Fehlgeschlagen bei: Exklusiv geöffnet\nDie Schnittstelle COM3: (" + held.path
                + ") ist belegt." },
    };
    // The report lists the steps before the failing one, so only a part of it is looked for.
    for (const auto& c : cases) {
        t.ui.Clear();
        d.PortBox()->setCurrentIndex(c.index);
        d.CheckButton()->click();
        EXPECT_NE(t.ui.LastText().find(c.expected), std::string::npos) << t.ui.LastText();
    }
}

// Two adapters are plugged in: the dialog offers them by maker, model and
// serial number, and picking one for a COM number stores its stable by-id
// path on OK, so re-plugging keeps the number; Cancel stores nothing.
TEST_F(SettingsDialogTest, PickingAnAdapterStoresItsStablePath)
{
    // Plug returns the path a stored port keeps, which is what the COM entry should hold after OK.
    FakeSerialRoot fake(dir.path().toStdString() + "/root");
    const std::string ftdi = fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    const std::string loop = fake.Plug("1-3", "ttyUSB1", "Acme Instruments", "Loop Interface", "0042");
    // The variable is set before any dialog is built, so the backend lists the fake adapters.
    qputenv("K11_SERIAL_ROOT", QByteArray::fromStdString(fake.Root().string()));
    // COM2 is the port in use, so picking an adapter for another number needs no open check.
    t.profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 2);
    const struct {
        int com;
        int adapter;
        std::string shown;
        std::string stored;
    } cases[] = {
        { 4, 0, "FTDI FT232R USB UART (A10K1234) - /dev/ttyUSB0", ftdi },
        { 7, 1, "Acme Instruments Loop Interface (0042) - /dev/ttyUSB1", loop },
    };
    for (const auto& c : cases) {
        // The old path is read first, so that the Cancel pass can be shown to leave it untouched.
        const std::string before = t.profile.GetString(prof::kSecProtocol, PortKey(c.com), "");
        // Cancel runs before OK, so the OK pass starts from the same stored path.
        for (bool ok : { false, true }) {
            CStdEinstData settings;
            CStdEinstProfil(t.profile).Load(settings);
            CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
            ASSERT_EQ(d.AdapterBox()->count(), 2);
            EXPECT_EQ(d.AdapterBox()->itemText(c.adapter).toStdString(), c.shown);
            // Pick the adapter for the COM number, then go back to the port in use.
            d.PortBox()->setCurrentIndex(c.com - 1);
            EXPECT_EQ(d.AdapterBox()->currentIndex(), -1);
            d.AdapterBox()->setCurrentIndex(c.adapter);
            // setCurrentIndex does not emit activated, so the user's pick is emitted by hand to
            // reach the dialog's handler.
            emit d.AdapterBox()->activated(c.adapter);
            // The port entry takes up the adapter's path at once, before OK.
            EXPECT_EQ(d.PortBox()->itemText(c.com - 1).toStdString().rfind(
                          "COM" + std::to_string(c.com) + " (" + c.stored + ")", 0),
                0u)
                << d.PortBox()->itemText(c.com - 1).toStdString();
            // Going back to COM2 keeps the chosen port unchanged; the pick for the other number
            // stays pending.
            d.PortBox()->setCurrentIndex(1);
            if (ok)
                d.accept();
            else
                d.reject();
            EXPECT_EQ(t.profile.GetString(prof::kSecProtocol, PortKey(c.com), ""), ok ? c.stored : before);
            EXPECT_EQ(settings.m_nPortIndex, 1);
        }
        // Opened again, the COM number shows its adapter.
        CStdEinstData settings;
        CStdEinstProfil(t.profile).Load(settings);
        CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
        d.PortBox()->setCurrentIndex(c.com - 1);
        // The adapter box selects the adapter whose path the COM number stores.
        EXPECT_EQ(d.AdapterBox()->currentIndex(), c.adapter);
    }
    qunsetenv("K11_SERIAL_ROOT");
}

// The adapter list follows adapters plugged in and pulled out while the dialog is open.
TEST_F(SettingsDialogTest, AdapterListFollowsPluggingInAndOut)
{
    FakeSerialRoot fake(dir.path().toStdString() + "/root");
    fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    qputenv("K11_SERIAL_ROOT", QByteArray::fromStdString(fake.Root().string()));
    CStdEinstData settings;
    CStdEinstProfil(t.profile).Load(settings);
    CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
    // The entries are joined with '|', so an empty list gives "".
    const auto listed = [&] {
        QStringList items;
        for (int i = 0; i < d.AdapterBox()->count(); ++i)
            items << d.AdapterBox()->itemText(i);
        return items.join(QLatin1Char('|')).toStdString();
    };
    const auto shows = [&](const std::string& expected) {
        return WaitUntil([&] {
            // Plug and pull events reach the dialog only through the event loop, so each wait step
            // runs it.
            QCoreApplication::processEvents();
            return listed() == expected;
        });
    };
    const std::string ftdi = "FTDI FT232R USB UART (A10K1234) - /dev/ttyUSB0";
    const std::string loop = "Acme Instruments Loop Interface (0042) - /dev/ttyUSB1";
    EXPECT_EQ(listed(), ftdi);
    fake.Plug("1-3", "ttyUSB1", "Acme Instruments", "Loop Interface", "0042");
    EXPECT_TRUE(shows(ftdi + "|" + loop)) << listed();
    fake.Pull("1-2", "ttyUSB0");
    EXPECT_TRUE(shows(loop)) << listed();
    fake.Pull("1-3", "ttyUSB1");
    EXPECT_TRUE(shows("")) << listed();
    // With no adapter left, the empty box shows a placeholder text instead.
    EXPECT_EQ(d.AdapterBox()->placeholderText().toStdString(), t.Text(24641));
    qunsetenv("K11_SERIAL_ROOT");
}

// Nobody answers: the report comes with the module's picture of how the
// transmitter is connected; other outcomes need no picture.
TEST_F(SettingsDialogTest, NoAnswerReportShowsTheConnectionPicture)
{
    LanguageModule module;
    // The language module carries the connection picture; the plain test environment has no
    // module, so a dialog env is built with it.
    ASSERT_TRUE(module.Load(K11_BIN_DIR "/", "qsnk11_d"));
    CStdEinstData settings;
    CStdEinstProfil(t.profile).Load(settings);
    CStdEinstDlg d(CDialogEnv { t.services, &module }, settings, TermiosSerialBackend::Factory());
    for (const int index : { 1, 2 }) { // nobody answers, held by another opener
        t.ui.Clear();
        d.PortBox()->setCurrentIndex(index);
        d.CheckButton()->click();
        ASSERT_EQ(t.ui.Messages().size(), 1u);
        const auto& shown = t.ui.Messages().back();
        if (index == 1) {
            // The picture path must load as a real image, and its caption is checked as well.
            EXPECT_FALSE(QPixmap(QString::fromStdString(shown.picture)).isNull()) << shown.picture;
            EXPECT_EQ(shown.pictureCaption, t.Text(24654));
        } else {
            EXPECT_EQ(shown.picture, "");
        }
    }
}

// An adapter newly picked for the port in use is stored only when it opens;
// otherwise its fault is shown and the user decides: Yes stores it anyway,
// No keeps the old path, Cancel goes back to the dialog. The program's own
// connection on that port holds the old device, not the new one.
TEST_F(SettingsDialogTest, NewAdapterForThePortInUseIsStoredAfterAnOpenCheck)
{
    // The adapter's device does not exist in the fake root, so the open check on COM2 fails every
    // time.
    FakeSerialRoot fake(dir.path().toStdString() + "/root");
    const std::string ftdi = fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    qputenv("K11_SERIAL_ROOT", QByteArray::fromStdString(fake.Root().string()));
    t.profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 2);
    // answer is the preset reply to the question. closes says whether the dialog ends, and stored
    // is the path COM2 must hold afterwards.
    const struct {
        int answer;
        bool ownPort;
        bool closes;
        std::string stored;
    } cases[] = {
        { IDCANCEL, false, false, free.path },
        { IDNO, false, true, free.path },
        { IDYES, false, true, ftdi },
        { IDNO, true, true, free.path },
    };
    for (const auto& c : cases) {
        // COM2 is reset to the free pseudo-terminal each round, because the Yes case overwrites
        // it.
        t.profile.WriteString(prof::kSecProtocol, PortKey(2), free.path);
        t.ui.Clear();
        CStdEinstData settings;
        CStdEinstProfil(t.profile).Load(settings);
        CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
        if (c.ownPort)
            d.SetOwnPort(1);
        d.show();
        ASSERT_EQ(d.PortBox()->currentIndex(), 1);
        d.AdapterBox()->setCurrentIndex(0);
        emit d.AdapterBox()->activated(0);
        // The reply is queued before accept, which asks the question synchronously.
        t.ui.Answer(c.answer);
        d.accept();
        // Exactly one message, the question, which also carries the open fault and the path that
        // No would keep.
        ASSERT_EQ(t.ui.Messages().size(), 1u) << c.answer;
        const std::string& text = t.ui.Messages().front().text;
        EXPECT_EQ(text.rfind("COM2 soll künftig diesen Adapter benutzen", 0), 0u) << text;
        EXPECT_NE(text.find("Die Schnittstelle COM2: (" + ftdi + ") ist nicht vorhanden."), std::string::npos)
            << text;
        EXPECT_NE(text.find("Nein: COM2 behält " + free.path + "."), std::string::npos) << text;
        EXPECT_EQ(d.isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(t.profile.GetString(prof::kSecProtocol, PortKey(2), ""), c.stored) << c.answer;
    }
    qunsetenv("K11_SERIAL_ROOT");
}

TEST_F(SettingsDialogTest, UnchangedMissingPortPassesUnlessAPortIsNeeded)
{
    for (bool required : { false, true }) {
        t.ui.Clear();
        CStdEinstData settings;
        CStdEinstProfil(t.profile).Load(settings);
        // Index 6 is COM7, whose path is missing, and it is left unchanged.
        settings.m_nPortIndex = 6; // COM7, not there
        CStdEinstDlg d(t.env, settings, TermiosSerialBackend::Factory());
        d.SetPortRequired(required);
        d.show();
        // The only change is the undo depth, so a refusal can only come from the missing port.
        Control<QLineEdit>(&d, "c1750")->setText(QStringLiteral("20"));
        d.accept();
        // Only when a port is required does the missing COM7 refuse OK, with one message, leaving
        // the depth at 10.
        EXPECT_EQ(d.isVisible(), required);
        EXPECT_EQ(settings.m_nUndoDepth, required ? 10 : 20);
        EXPECT_EQ(t.ui.Messages().size(), required ? 1u : 0u);
    }
}

// The program with COM1..COM9 pointing nowhere except where a test puts the simulator.
class ProgramSettingsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The simulator runs before the program starts, and the ports are redirected only after
        // Start so that they overwrite the program's own profile.
        ASSERT_TRUE(m_sim.Start(K11_BIN_DIR));
        ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("p.736")) }), -1);
        PortsNowhere(Prof(), m_dir.path());
    }

    // The running program's profile, whose writes end up in the settings file that Stored reads.
    Profile& Prof() { return m_app->Services().profile; }

    std::map<QString, QString> Stored() const
    {
        // Reads back every key of the INI file as text, so the whole file can be compared before
        // and after.
        QSettings s(SettingsFile(), QSettings::IniFormat);
        std::map<QString, QString> values;
        for (const QString& key : s.allKeys())
            values[key] = s.value(key).toString();
        return values;
    }

    SimProcess m_sim;
};

TEST_F(ProgramSettingsTest, CancelWritesNothingOkWritesTheChangesAndTheNextConnectionUsesThePort)
{
    // Values an unasked write would replace: the module name differs from
    // the list's, the style is not what the check box stores.
    Prof().WriteString(prof::kSecLanguage, prof::kKeyDll, "qsnk11_d.rcc");
    // With these set, any field that OK writes without being changed would show up as a difference
    // in Stored.
    Prof().WriteInt(prof::kSecSettings, prof::kKeyProgramStyle, 5);
    Prof().WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    // Index 3 of the port box is COM4, which is the simulator here.
    Prof().WriteString(prof::kSecProtocol, PortKey(4), m_sim.Link());
    const auto before = Stored();
    CMainFrame& frame = *m_app->Frame();

    OnModal<CStdEinstDlg>([](CStdEinstDlg& d) {
        Control<QCheckBox>(&d, "c1520")->setChecked(false);
        Control<QCheckBox>(&d, "c1521")->setChecked(false);
        Control<QComboBox>(&d, "c1522")->setCurrentIndex(3);
        Control<QLineEdit>(&d, "c1750")->setText(QStringLiteral("42"));
        d.reject();
    });
    // Cancel must leave the file byte for byte the same and the toolbar shown.
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_PROGRAM_SETTINGS));
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(frame.ToolBar()->isVisible());

    OnModal<CStdEinstDlg>([](CStdEinstDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Programmeinstellungen"));
        EXPECT_TRUE(Control<QCheckBox>(&d, "c1520")->isChecked());
        Control<QCheckBox>(&d, "c1520")->setChecked(false);
        Control<QComboBox>(&d, "c1522")->setCurrentIndex(3);
        Control<QLineEdit>(&d, "c1750")->setText(QStringLiteral("42"));
        d.accept();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_PROGRAM_SETTINGS));
    // OK changes exactly the port number and the undo depth; nothing else differs from before.
    auto expected = before;
    expected[QStringLiteral("Setup-Protokoll/COM")] = QStringLiteral("4");
    expected[QStringLiteral("Settings/UNDO")] = QStringLiteral("42");
    EXPECT_EQ(Stored(), expected);
    // The cleared first check box hides the toolbar and unchecks its view command, while the
    // status bar stays.
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_FALSE(frame.Commands().State(cmd::ID_VIEW_TOOLBAR).checked);

    m_ui.Clear();
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_APP_CONNECT));
    EXPECT_TRUE(m_app->Core().IsConnected()) << m_ui.LastText();
    // The next connect uses COM4 from the settings just stored.
    EXPECT_EQ(m_app->Core().GetPortNumber(), 4);
}

TEST_F(ProgramSettingsTest, ConnectingWithoutAnyPortOpensTheSettingsUnlessSilent)
{
    // -1 means no port is chosen, so connect opens the settings first.
    Prof().WriteInt(prof::kSecProtocol, prof::kKeyCom, -1);
    // Cancel ends the attempt with the connect command's message.
    OnModal<CStdEinstDlg>([](CStdEinstDlg& d) { d.reject(); });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_APP_CONNECT));
    EXPECT_EQ(m_ui.LastText(),
        "Keine Verbindung zum qSENTO K11 Petite.\nBitte prüfen Sie Kabel, Schnittstelle und Versorgung des "
        "Messumformers.");
    EXPECT_FALSE(m_app->Commands().State(cmd::ID_APP_CONNECT).checked);

    m_ui.Clear();
    std::string firstMessage;
    int refusals = 0;
    OnModal<CStdEinstDlg>([&](CStdEinstDlg& d) {
        // The message shown before the dialog opened is captured here for the check after the
        // command.
        firstMessage = m_ui.Messages().empty() ? std::string() : m_ui.Messages().front().text;
        d.accept(); // no port chosen
        // OK with no port is refused and keeps the dialog open, which counts one refusal.
        refusals = d.isVisible() ? 1 : 0;
        // The adapter is plugged in while the dialog is open.
        Prof().WriteString(prof::kSecProtocol, PortKey(6), m_sim.Link());
        Control<QComboBox>(&d, "c1522")->setCurrentIndex(5);
        d.accept();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_APP_CONNECT));
    EXPECT_EQ(firstMessage, *m_app->Services().strings.Find(21588));
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(m_app->Core().IsConnected()) << m_ui.LastText();
    // The chosen COM6 is stored and used for the connection.
    EXPECT_EQ(Prof().GetInt(prof::kSecProtocol, prof::kKeyCom, 0), 6);
    EXPECT_TRUE(m_app->Commands().State(cmd::ID_APP_CONNECT).checked);

    // Silent (automation): no dialog, the connect attempt fails.
    ASSERT_TRUE(m_app->Core().Disconnect());
    PortsNowhere(Prof(), m_dir.path());
    bool dialogShown = false;
    // Every 5 ms the watch rejects the settings dialog if one is modal, so a wrongly shown dialog
    // is recorded instead of blocking the test.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<CStdEinstDlg*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            d->reject();
        }
    });
    watch.start();
    m_app->Core().SetSilent(true);
    // Silent connect with no usable port fails without any dialog.
    EXPECT_FALSE(m_app->Core().Connect(-1));
    m_app->Core().SetSilent(false);
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(m_app->Core().IsConnected());
}

// The status bar names the chosen port and follows its adapter as it is
// pulled out and plugged in again, without any poll; connected, it says so.
TEST_F(ProgramSettingsTest, PortPaneFollowsTheAdapterAndTheConnection)
{
    FakeSerialRoot fake(m_dir.path().toStdString() + "/root");
    const std::string ftdi = fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    qputenv("K11_SERIAL_ROOT", QByteArray::fromStdString(fake.Root().string()));
    // The watch starts with the program: start it again under the test root.
    m_app.reset();
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("q.736")) }), -1);
    PortsNowhere(Prof(), m_dir.path());
    Prof().WriteInt(prof::kSecProtocol, prof::kKeyCom, 5);
    Prof().WriteString(prof::kSecProtocol, PortKey(5), ftdi);
    Prof().WriteString(prof::kSecProtocol, PortKey(6), m_sim.Link());
    QLabel* pane = m_app->Frame()->PortPane();
    const auto shows = [&](const std::string& expected) {
        // WaitFor is used because the pane follows plug events without any poll.
        return WaitFor([&] { return pane->text().toStdString() == expected; });
    };
    m_app->UpdatePortPane();
    const std::string present = "COM5: FTDI FT232R USB UART (A10K1234) – angeschlossen";
    EXPECT_TRUE(shows(present)) << pane->text().toStdString();
    // While the adapter is present, the pane has no tooltip.
    EXPECT_EQ(pane->toolTip(), QString());

    fake.Pull("1-2", "ttyUSB0");
    EXPECT_TRUE(shows("COM5: " + ftdi + " – nicht vorhanden")) << pane->text().toStdString();
    // Once pulled, the tooltip starts with the reason the port cannot be opened.
    EXPECT_TRUE(pane->toolTip().startsWith(
        QString::fromStdString("Die Schnittstelle COM5: (" + ftdi + ") ist nicht vorhanden.")))
        << pane->toolTip().toStdString();
    fake.Plug("1-2", "ttyUSB0", "FTDI", "FT232R USB UART", "A10K1234");
    EXPECT_TRUE(shows(present)) << pane->text().toStdString();

    ASSERT_TRUE(m_app->Core().Connect(6)) << m_ui.LastText();
    EXPECT_TRUE(shows("COM6: " + m_sim.Link() + " – verbunden")) << pane->text().toStdString();
    // Free again; the simulator keeps its side of the line open, and is named.
    ASSERT_TRUE(m_app->Core().Disconnect());
    // After Disconnect the simulator still holds its end, so the pane names it as the opener.
    EXPECT_TRUE(WaitFor([&] {
        return pane->text().startsWith(
            QString::fromStdString("COM6: " + m_sim.Link() + " – geöffnet von k11sim"));
    })) << pane->text().toStdString();
    qunsetenv("K11_SERIAL_ROOT");
}

TEST_F(ProgramSettingsTest, EnableRulesByAccessAndConnection)
{
    // kAlways commands are always enabled, kExtended ones only with extended access, and kNever
    // ones never, whether connected or not.
    enum Rule { kAlways, kExtended, kNever };
    const struct {
        unsigned id;
        Rule rule;
    } table[] = {
        { 773, kExtended },
        { 807, kExtended },
        { 643, kExtended },
        { 32891, kExtended },
        { 580, kNever },
        { 581, kNever },
        { 546, kNever },
        { 578, kNever },
        { 57600, kAlways },
        { 57601, kAlways },
        { 57606, kAlways },
        { 57664, kAlways },
        { 32788, kAlways },
        { 32812, kAlways },
        { 32817, kAlways },
        { 32786, kAlways },
        { 513, kAlways },
        { 545, kAlways },
    };
    Prof().WriteString(prof::kSecProtocol, PortKey(1), m_sim.Link());
    CommandTable& commands = m_app->Commands();
    // Each row is checked for all four mixes of connection and access; only the connect command's
    // check mark follows the connection.
    for (bool connected : { false, true }) {
        if (connected) {
            ASSERT_TRUE(m_app->Core().Connect(1)) << m_ui.LastText();
        }
        for (bool extended : { false, true }) {
            m_app->Core().SetExtendedAccess(extended);
            for (const auto& row : table) {
                const bool expected = row.rule == kAlways || (row.rule == kExtended && extended);
                EXPECT_EQ(commands.State(row.id).enabled, expected)
                    << row.id << (extended ? " extended" : " normal") << (connected ? " connected" : "");
            }
            EXPECT_EQ(commands.State(cmd::ID_APP_CONNECT).checked, connected);
        }
    }
    // Print setup needs no document.
    ASSERT_TRUE(commands.Execute(cmd::ID_FILE_CLOSE_ALL));
    EXPECT_TRUE(m_app->Core().Documents().empty());
    EXPECT_TRUE(commands.State(cmd::ID_FILE_PRINT_SETUP).enabled);
    EXPECT_FALSE(commands.State(cmd::ID_FILE_PRINT).enabled);
}

// Every command of the menus and toolbars of both states has a handler.
TEST_F(ProgramSettingsTest, EveryMenuAndToolbarCommandIsWired)
{
    CMainFrame& frame = *m_app->Frame();
    std::set<unsigned> missing;
    // Walks menus recursively into submenus; actions with id 0 carry no command and are skipped.
    std::function<void(const QList<QAction*>&)> visit = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu())
                visit(a->menu()->actions());
            const unsigned id = CommandActions::IdOf(*a);
            if (id != 0 && !m_app->Commands().Has(id))
                missing.insert(id);
        }
    };
    // Both resources are set up in turn, because the menus and the toolbar change with and without
    // a document.
    for (unsigned resource : { CMainFrame::kDocumentResource, CMainFrame::kNoDocumentResource }) {
        if (resource == CMainFrame::kDocumentResource)
            frame.SetDocumentToolbar();
        else
            frame.SetNoDocumentUI();
        visit(frame.menuBar()->actions());
        visit(frame.ToolBar()->actions());
    }
    // Any id left in missing has no handler in the command table.
    EXPECT_EQ(missing, std::set<unsigned> {});
}

} // namespace
