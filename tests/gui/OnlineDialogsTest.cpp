/*
 * Exercises the online, device status, simulation, trim and service windows and their menu
 * commands against k11sim processes. The German texts are loaded, and a RecordingInteraction
 * answers questions and records each message. The fixture points every profile port at a path with
 * no device. Only Connect restarts the simulator and writes its link as Port1. Windows get polling
 * or exclusive sessions from the core, and tests cut the line with Kill or ToggleSilent and
 * reconnect through each window's lost-line bar. Dialogs that change the output are closed, and
 * Configuration is then compared with the first 64 words of a fresh simulator from Baseline.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../integration/SimProcess.h"
#include "TestServices.h"
#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "app/QtInteraction.h"
#include "base/MemProfile.h"
#include "base/ModuleText.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/MessageFormat.h"
#include "online/CAbgleichDlg.h"
#include "online/CDeviceStatusDlg.h"
#include "online/CLostLineBar.h"
#include "online/COnlineDlg.h"
#include "online/CServiceDlg.h"
#include "online/CSimulationDlg.h"
#include "online/OnlineCommands.h"
#include "online/ServiceDialogs.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// The online and service windows against k11sim, with the German texts.
class OnlineDialogsTest : public ::testing::Test {
protected:
    OnlineDialogsTest()
    {
        LoadGermanTexts(strings);
        // Ports 1 to 9 all name a path that does not exist, so no configured port reaches a device
        // until Connect rewrites Port1.
        for (int i = 1; i <= 9; ++i)
            profile.WriteString(prof::kSecProtocol, "Port" + std::to_string(i), "/nonexistent/k11-port");
    }

    // Disconnects first so the following Connect(1) opens the new simulator's link; args go to the
    // simulator, for example a fixed temperature with zero swing for a steady reading.
    void Connect(std::vector<std::string> args = {})
    {
        core.Disconnect();
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, std::move(args)));
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
        ASSERT_TRUE(core.Connect(1));
    }
    // Disconnects and stops the simulator before reading its memory, so it must be the last device
    // step of a test; only the first 64 words are returned.
    std::vector<unsigned> Configuration()
    {
        core.Disconnect();
        EXPECT_TRUE(sim.Stop());
        auto mem = sim.Memory();
        mem.resize(64);
        return mem;
    }
    // A separate simulator started and stopped without any session gives the reference memory that
    // Configuration results are compared with.
    static std::vector<unsigned> Baseline()
    {
        SimProcess fresh;
        EXPECT_TRUE(fresh.Start(K11_BIN_DIR));
        EXPECT_TRUE(fresh.Stop());
        auto mem = fresh.Memory();
        mem.resize(64);
        return mem;
    }
    // True when the resource text id is a substring of any recorded message.
    bool Shown(unsigned id) const
    {
        const std::string t = services.LoadResString(id);
        for (const auto& m : ui.Messages())
            if (m.text.find(t) != std::string::npos)
                return true;
        return false;
    }

    SimProcess sim;
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    CSetupAppCore core { services, TermiosSerialBackend::Factory() };
    // The program user's sessions, as the commands open them.
    std::unique_ptr<CDeviceSession> Polling() { return core.OpenSession(CDeviceSession::Kind::kPolling); }
    std::unique_ptr<CDeviceSession> Exclusive() { return core.OpenSession(CDeviceSession::Kind::kExclusive); }
};

TEST_F(OnlineDialogsTest, OnlineWindowShowsWhatTheCommandLinePrints)
{
    // Fixed temperature and zero swing so the tool and the window read the same value.
    ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--swing", "0", "--temp", "42.5" }));
    char tmpl[] = "/tmp/k11-gui-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // HOME and K11_PROFILE_DIR point into a throwaway directory so the tool uses its own profile;
    // stderr is discarded and stdout holds the line for --count 1.
    const std::string command = "HOME=" + dir + " K11_PROFILE_DIR=" + dir + " " + K11_BIN_DIR
        + "/k11ctl online --count 1 --port " + sim.Link() + " 2>/dev/null";
    std::string line;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            line += buf;
        ::pclose(p);
    }
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(line.empty());

    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
    ASSERT_TRUE(core.Connect(1));
    COnlineDlg dlg(services, Polling());
    // Before the first tick the window shows placeholders.
    EXPECT_EQ(dlg.ValueText(), QStringLiteral("? ? ?"));
    ASSERT_TRUE(dlg.IsPolling());
    dlg.OnTick();
    EXPECT_TRUE(dlg.IsPolling());
    // The window's fields joined with a space, tabs and a newline must match the tool's line byte
    // for byte.
    const QString shown
        = dlg.ValueText() + " " + dlg.UnitText() + "\t" + dlg.StatusText() + "\t" + dlg.RangeText() + "\n";
    EXPECT_EQ(shown.toStdString(), line);
    EXPECT_EQ(dlg.ValueText(), QStringLiteral("42.5"));

    // A failed read of the output code: the window stays, says so, stops
    // polling and goes on once connected again.
    dlg.show();
    // The first ToggleSilent makes the next read fail; the second undoes it before reconnecting.
    ASSERT_TRUE(sim.ToggleSilent());
    dlg.OnTick();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsPolling());
    EXPECT_TRUE(dlg.LostLineBar()->Message().startsWith(QStringLiteral("Keine Verbindung zum ")));
    ASSERT_TRUE(sim.ToggleSilent());
    dlg.LostLineBar()->ReconnectButton()->click();
    EXPECT_TRUE(dlg.IsPolling());
    EXPECT_TRUE(dlg.LostLineBar()->Message().isEmpty());
}

TEST_F(OnlineDialogsTest, LostLineKeepsTheDeviceWindowsOpenUntilConnectedAgain)
{
    const std::vector<std::string> args = { "--swing", "0", "--temp", "42.5" };
    Connect(args);
    COnlineDlg online(services, Polling());
    online.show();
    online.OnTick();
    ASSERT_TRUE(online.IsPolling());
    ASSERT_EQ(online.ValueText(), QStringLiteral("42.5"));

    // Killing the process drops the line; the bar shows text 21581 filled with the device name,
    // and the core is left disconnected.
    ASSERT_TRUE(sim.Kill());
    online.OnTick();
    EXPECT_TRUE(online.isVisible());
    EXPECT_FALSE(online.IsPolling());
    const std::string noConnection = FormatMessageText(services.LoadResString(21581), "qSENTO K11 Petite");
    EXPECT_EQ(online.LostLineBar()->Message().toStdString(), noConnection);
    EXPECT_FALSE(core.IsConnected()) << "the next device command connects again";
    EXPECT_TRUE(ui.Messages().empty()) << "the window says it, no box over it";

    // Connecting again while the transmitter is still away: the program's
    // message, the window waits.
    online.LostLineBar()->ReconnectButton()->click();
    // With the simulator still gone, reconnecting shows the same text as a message box and polling
    // stays off.
    EXPECT_EQ(ui.LastText(), noConnection);
    EXPECT_FALSE(online.IsPolling());

    // The restarted simulator's link is written to Port1 before reconnecting; the reading of 30.0
    // shows the window now polls the new process.
    ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--swing", "0", "--temp", "30" }));
    profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
    online.LostLineBar()->ReconnectButton()->click();
    EXPECT_TRUE(online.IsPolling());
    EXPECT_TRUE(online.LostLineBar()->Message().isEmpty());
    online.OnTick();
    EXPECT_EQ(online.ValueText(), QStringLiteral("30.0"));
    online.reject();
}

TEST_F(OnlineDialogsTest, LostLineUnderTheSimulationKeepsItsRestore)
{
    // Lost and closed: the restore cannot run, and the window says which
    // words stay changed.
    Connect();
    {
        CSimulationDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        dlg.show();
        // The line is dropped after Start, so choosing 20 mA fails and the bar shows why.
        ASSERT_TRUE(sim.Kill());
        dlg.Choose(CSimulationDlg::k20);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.LostLineBar()->Message().isEmpty());
        EXPECT_FALSE(dlg.IsEntryEnabled());
        EXPECT_FALSE(Shown(22033)) << "the window says it once";
        // After the loss the window no longer holds the core busy.
        EXPECT_FALSE(core.IsBusy());
        dlg.reject();
        const std::string notRestored = services.LoadResString(22400);
        // Text 22400 holds a placeholder, so only its part before the first '%' is searched for;
        // without a '%' the whole text is used.
        EXPECT_NE(ui.LastText().find(notRestored.substr(0, notRestored.find('%'))), std::string::npos)
            << ui.LastText();
    }
    // Lost and connected again: the simulation goes on, and closing puts the
    // words saved at the start back.
    const auto base = Baseline();
    ui.Clear();
    Connect();
    {
        CSimulationDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        dlg.Choose(CSimulationDlg::k12);
        // 12 mA is driven before the loss; the 20 mA choice after it never reaches the device.
        ASSERT_TRUE(sim.Kill());
        dlg.Choose(CSimulationDlg::k20);
        ASSERT_FALSE(dlg.LostLineBar()->Message().isEmpty());
        ASSERT_TRUE(sim.Start(K11_BIN_DIR));
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
        dlg.LostLineBar()->ReconnectButton()->click();
        EXPECT_TRUE(dlg.LostLineBar()->Message().isEmpty());
        // After reconnecting the window still shows 12.00 mA, the last current the transmitter
        // took.
        EXPECT_EQ(dlg.DrivenText(), QStringLiteral("Ausgegebener Strom: 12.00 mA"));
        EXPECT_TRUE(core.IsBusy()) << "the window holds the line again";
        dlg.reject();
        // No message is recorded, so the restore on close ran on the new line.
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastText();
    }
    EXPECT_EQ(Configuration(), base) << "simulation off and word 7 back on the new line";
}

TEST_F(OnlineDialogsTest, WindowsKeepOffTheConnectionWhileItIsHeldElsewhere)
{
    Connect({ "--swing", "0", "--temp", "42.5" });
    // Counts log lines containing " rx ", one per frame the simulator received, to tell whether
    // anything was sent.
    auto frames = [&] {
        std::ifstream in(sim.LogFile());
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(" rx ") != std::string::npos;
        return n;
    };
    COnlineDlg dlg(services, Polling());
    ASSERT_TRUE(dlg.IsPolling());
    dlg.show();
    auto other = Polling();

    // An automation call (or a transfer) holds the line: nothing is sent,
    // the window waits for its next turn instead of closing.
    auto call = core.OpenSession(CDeviceSession::Kind::kExclusive, ":1.5");
    ASSERT_TRUE(call);
    const int before = frames();
    dlg.OnTick();
    // value starts at 7 so the check shows the refused read sets it to 0.
    uint16_t value = 7;
    EXPECT_FALSE(other->ReadWord(64, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(other->WriteWord(7, 100));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ValueText(), QStringLiteral("? ? ?"));
    // Neither the tick nor the refused calls sent a frame.
    EXPECT_EQ(frames(), before);
    EXPECT_TRUE(dlg.IsPolling());

    // Releasing the exclusive session lets the next tick and the other session through.
    call.reset();
    dlg.OnTick();
    EXPECT_EQ(dlg.ValueText(), QStringLiteral("42.5"));
    EXPECT_TRUE(other->ReadWord(64, value));
    EXPECT_GT(frames(), before);
    EXPECT_FALSE(core.IsBusy());
}

TEST_F(OnlineDialogsTest, StateMonitorShowsEachOfItsTexts)
{
    // Each case restarts the simulator with its arguments and expects the state text to equal the
    // given resource text after one tick.
    const struct {
        std::vector<std::string> args;
        unsigned text;
    } cases[] = {
        { {}, 22128 },
        { { "--temp", "-150", "--swing", "0" }, 22129 },
        { { "--temp", "400", "--swing", "0" }, 22131 },
        { { "--sensor-break" }, 22132 },
    };
    for (const auto& c : cases) {
        Connect(c.args);
        CDeviceStatusDlg dlg(services, Polling());
        EXPECT_EQ(dlg.StateText(), QStringLiteral("? ? ?"));
        ASSERT_TRUE(dlg.IsPolling());
        dlg.OnTick();
        EXPECT_EQ(dlg.StateText().toStdString(), services.LoadResString(c.text)) << c.text;
    }
}

TEST_F(OnlineDialogsTest, SimulationDrivesTheOutputAndRestoresOnClose)
{
    const auto base = Baseline();
    Connect();
    {
        CSimulationDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        // Start switches the output to 4.00 mA.
        EXPECT_EQ(dlg.DrivenText(), QStringLiteral("Ausgegebener Strom: 4.00 mA"));
        dlg.Choose(CSimulationDlg::k20_5);
        // A fixed choice disables the free entry; kFree enables it.
        EXPECT_FALSE(dlg.IsEntryEnabled());
        EXPECT_EQ(dlg.DrivenText(), QStringLiteral("Ausgegebener Strom: 20.50 mA"));
        dlg.Choose(CSimulationDlg::kFree);
        EXPECT_TRUE(dlg.IsEntryEnabled());
        // 2.5 mA is refused with text 22408.
        dlg.SetEntered(QStringLiteral("2.5"));
        EXPECT_TRUE(Shown(22408));
        // NaN passes no range comparison: the number rule must refuse it first.
        ui.Clear();
        dlg.SetEntered(QStringLiteral("nan"));
        EXPECT_TRUE(Shown(22408));
        ui.Clear();
        // A comma decimal separator is accepted, giving 12.50 mA.
        dlg.SetEntered(QStringLiteral("12,5"));
        EXPECT_FALSE(Shown(22408));
        EXPECT_EQ(dlg.DrivenText(), QStringLiteral("Ausgegebener Strom: 12.50 mA"));
        // The line fails in the middle: the message, then the close restores.
        ASSERT_TRUE(sim.ToggleSilent());
        dlg.SetEntered(QStringLiteral("12"));
        EXPECT_TRUE(Shown(22033));
        EXPECT_EQ(dlg.DrivenText(), QStringLiteral("Ausgegebener Strom: 12.50 mA"))
            << "what the line did not change";
        ASSERT_TRUE(sim.ToggleSilent());
        dlg.SetEntered(QStringLiteral("20.5"));
        // With the line back, 20.5 is driven; reject restores the words saved at Start, so memory
        // equals base.
        dlg.reject();
    }
    auto mem = Configuration();
    EXPECT_EQ(mem, base);
    // The simulator saw 65520 at word 7 before the restore.
    std::ifstream log(sim.LogFile());
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("rx 02 07 F0 FF"), std::string::npos);
}

TEST_F(OnlineDialogsTest, SimulationCommandAsksAndReportsTheEnd)
{
    Connect();
    // Answering No ends the command after the question, without text 21595.
    ui.Answer(IDNO);
    OnlineCommands::OutputSimulation(services, core, nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) << "No is the default";
    EXPECT_FALSE(Shown(21595));

    // The dialog closes itself at once; 21595 follows whatever its result.
    ui.Clear();
    ui.Answer(IDYES);
    // The zero timer fires once the dialog's modal loop runs and rejects it, so OutputSimulation
    // returns.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(w)->reject();
    });
    OnlineCommands::OutputSimulation(services, core, nullptr);
    EXPECT_TRUE(Shown(21595));
}

// The questions before the transmitter's output changes leave "No"/"Cancel"
// as the default button.
TEST_F(OnlineDialogsTest, OutputChangingQuestionsDefaultToNo)
{
    // Cancel at the service command's question stops it after that one question, an OK/Cancel box
    // with the second button as default.
    ui.Answer(IDCANCEL);
    OnlineCommands::DeviceService(services, core, nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].type, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);

    const struct {
        unsigned type;
        QMessageBox::StandardButton expected;
    } cases[] = {
        { MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::No },
        { MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Cancel },
        { MB_YESNO | MB_ICONQUESTION, QMessageBox::NoButton },
    };
    // Configure alone sets up the box; MB_DEFBUTTON2 makes No or Cancel the default, and without
    // it no default button is set.
    for (const auto& c : cases) {
        QMessageBox box;
        QtInteraction::Configure(box, QStringLiteral("?"), c.type);
        EXPECT_EQ(
            box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton, c.expected)
            << c.type;
    }
}

TEST_F(OnlineDialogsTest, TrimDialogAppliesAndCancelRestores)
{
    const auto base = Baseline();
    Connect();
    {
        CAbgleichDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        // One trim step shows as 7.5 µA: -2 gives -15.0 and 3.9850 mA at 4 mA, 5 gives 37.5 and
        // 20.0375 mA at 20 mA.
        dlg.Spin(CAusgangsTrimm::kTrim4)->setValue(-2);
        dlg.Spin(CAusgangsTrimm::kTrim20)->setValue(5);
        EXPECT_EQ(dlg.Shown(2121), QStringLiteral("-15.0"));
        EXPECT_EQ(dlg.Shown(2122), QStringLiteral("37.5"));
        EXPECT_EQ(dlg.Shown(2123), QStringLiteral("3.9850"));
        EXPECT_EQ(dlg.Shown(2124), QStringLiteral("20.0375"));
        // The shift spin allows -25 to 122; after shift 3 the 4 mA trim spin reaches down to -30.
        EXPECT_EQ(dlg.Spin(CAusgangsTrimm::kShift)->minimum(), -25);
        EXPECT_EQ(dlg.Spin(CAusgangsTrimm::kShift)->maximum(), 122);
        dlg.Spin(CAusgangsTrimm::kShift)->setValue(3);
        EXPECT_EQ(dlg.Spin(CAusgangsTrimm::kTrim4)->minimum(), -30);
        // Apply writes to the transmitter, yet reject restores the words saved at Start, as the
        // base comparison below shows.
        dlg.Apply();
        dlg.reject();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Configuration(), base);

    Connect();
    {
        CAbgleichDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        dlg.Spin(CAusgangsTrimm::kShift)->setValue(3);
        dlg.Apply();
        // With accept the applied shift stays: word 10 reads 0x0303 and word 13 is 30 above the
        // fresh value.
        dlg.accept();
    }
    auto mem = Configuration();
    EXPECT_EQ(mem[10], 0x0303u);
    EXPECT_EQ(mem[13], base[13] + 30);
}

TEST_F(OnlineDialogsTest, ValuePromptTakesOnlyNumbersOfTheProgramsRule)
{
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = { { "20,4", true, 20.4 }, { " 20.4 ", true, 20.4 }, { "nan", false, 0 }, { "inf", false, 0 },
        { "20.4mA", false, 0 } };
    // Comma decimals and surrounding spaces are accepted; nan, inf and a unit suffix are refused
    // with text 22430 and the dialog is not accepted.
    for (const auto& c : cases) {
        ui.Clear();
        // Only accepted cases check Value.
        CValuePromptDlg prompt(services, QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), 0.0);
        prompt.Field()->setText(QString::fromLatin1(c.text));
        prompt.accept();
        EXPECT_EQ(prompt.result() == QDialog::Accepted, c.accepted) << c.text;
        EXPECT_EQ(Shown(22430), !c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(prompt.Value(), c.value) << c.text;
        }
    }
}

TEST_F(OnlineDialogsTest, ServiceDialogCheckAndCancelRestoreEverything)
{
    const auto base = Baseline();
    Connect();
    {
        CServiceDlg dlg(services, Exclusive());
        ASSERT_TRUE(dlg.Start());
        dlg.SetOutputPoint(1);
        // The check prompt gets 20.4 mA; the result shows -0.49 per cent.
        QString deviation;
        // The outer timer fires in the prompt's modal loop and queues the inner timer before
        // accepting. The inner one then fires in the result dialog's loop that follows, reads the
        // deviation and closes it.
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<CValuePromptDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            prompt->Field()->setText(QStringLiteral("20.4"));
            QTimer::singleShot(0, [&] {
                auto* result = qobject_cast<CServiceResultDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(result, nullptr);
                deviation = result->ValueText();
                result->accept();
            });
            prompt->accept();
        });
        // click returns only after both nested dialogs have closed.
        dlg.ButtonById(CServiceDlg::kOutputCheck)->click();
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(deviation, QStringLiteral("-0.49"));
        dlg.reject();
    }
    EXPECT_EQ(Configuration(), base);

    // Without the backup the procedures stay disabled and nothing is written
    // back. The user opened the window: a script's silence does not hide why.
    Connect({ "--drop", "3:4" });
    // With these simulator arguments Start fails, text 21697 is recorded under caption 21698
    // despite SetSilent, and adjust stays disabled.
    ui.SetSilent(true);
    // This dialog lives until the end of the test.
    CServiceDlg dlg(services, Exclusive());
    EXPECT_FALSE(dlg.Start());
    ASSERT_TRUE(Shown(21697));
    EXPECT_EQ(ui.Messages().back().caption, services.LoadResString(21698));
    EXPECT_FALSE(dlg.ButtonById(CServiceDlg::kOutputAdjust)->isEnabled());
}

TEST_F(OnlineDialogsTest, ServiceAdjustOutOfLimitsShowsItsCaptionAndKeepsTheOldValue)
{
    const auto base = Baseline();
    Connect();
    CServiceDlg dlg(services, Exclusive());
    ASSERT_TRUE(dlg.Start());
    dlg.SetOutputPoint(1);
    // 23 mA measured at the 20 mA point: the new value would leave the
    // limits, the message says so under its own caption.
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<CValuePromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        prompt->Field()->setText(QStringLiteral("23"));
        prompt->accept();
    });
    // The click returns after the prompt closes; text 21705 with caption 21706 is recorded and
    // memory still equals base.
    dlg.ButtonById(CServiceDlg::kOutputAdjust)->click();
    EXPECT_FALSE(dlg.IsRunning());
    ASSERT_TRUE(Shown(21705));
    EXPECT_EQ(ui.Messages().back().caption, services.LoadResString(21706));
    dlg.reject();
    EXPECT_EQ(Configuration(), base);
}

TEST_F(OnlineDialogsTest, LiveReadingFailureNamesItsReadingInTheCaption)
{
    // Each pair is a failure text id and its caption id passed to the dialog.
    for (auto [text, caption] : { std::pair { 21737u, 21738u }, { 21739u, 21740u } }) {
        ui.Clear();
        // The reader always fails, so the first live read after Start raises the message.
        CLiveReadingDlg live(
            services, QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("mV"),
            [](uint32_t&) { return false; }, text, caption);
        live.Start();
        // Pumps events in slices of up to 20 ms for at most 3 seconds until a message is recorded.
        QDeadlineTimer deadline(3000);
        while (ui.Messages().empty() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(ui.Messages().empty()) << text;
        EXPECT_EQ(ui.Messages().front().text, services.LoadResString(text));
        EXPECT_EQ(ui.Messages().front().caption, services.LoadResString(caption));
    }
}

TEST_F(OnlineDialogsTest, CommandsNeedExtendedAccessForServiceAndTrim)
{
    CommandTable table;
    OnlineCommands::Register(table, { services, core, nullptr });
    // Ids 545, 577 and 579 are expected enabled without extended access; 807 and 32891 only with
    // it.
    const unsigned always[] = { 545, 577, 579 }, guarded[] = { 807, 32891 };
    for (unsigned id : always)
        EXPECT_TRUE(table.State(id).enabled) << id;
    for (unsigned id : guarded)
        EXPECT_FALSE(table.State(id).enabled) << id;
    core.SetExtendedAccess(true);
    for (unsigned id : guarded)
        EXPECT_TRUE(table.State(id).enabled) << id;
    // An automation client's session holds the line: every window waits.
    Connect();
    {
        // While this exclusive session exists the always-enabled commands are disabled; leaving
        // the scope releases it and 545 is enabled again.
        auto call = core.OpenSession(CDeviceSession::Kind::kExclusive, ":1.5");
        for (unsigned id : always)
            EXPECT_FALSE(table.State(id).enabled) << id;
    }
    EXPECT_TRUE(table.State(545).enabled);
    core.Disconnect();
    sim.Stop();

    // No transmitter to be found: the connection check stops the command
    // before any window (only the connection messages).
    EXPECT_TRUE(table.Execute(545));
    EXPECT_FALSE(core.IsConnected());
    EXPECT_TRUE(Shown(21588));
}

} // namespace
