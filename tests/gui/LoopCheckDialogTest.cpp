/*
 * Drives the loop check window of a tagged setup against a k11sim process, then checks the
 * certificate files and the loop record it leaves. SetUp creates a temporary setup with the k11ctl
 * tool and records the simulator's first 64 memory words before any session. It then restarts the
 * simulator and connects the core through profile port 1. Tests feed readings through
 * ReadAllPoints. Configuration ends the connection and returns the memory, so it must be the last
 * step of a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../integration/SimProcess.h"
#include "TestServices.h"
#include "app/CDeviceSession.h"
#include "app/CLoopCheckRun.h"
#include "app/CSetupAppCore.h"
#include "app/CommandTable.h"
#include "app/QtInteraction.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "online/CLoopCheckDlg.h"
#include "online/LoopCheckCommand.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as bytes; a file that cannot be opened yields an empty string, which the callers'
// find checks then report as not found.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The loop check window against k11sim, on a setup tagged TT-LOOP.
class LoopCheckDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadGermanTexts(strings);
        // mkdtemp replaces the trailing XXXXXX in place, so dir takes the created path from tmpl.
        char tmpl[] = "/tmp/k11-loop-gui-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Creates setup a.736 inside dir and sets its tag, which the PDF and the saved record are
        // later checked for.
        Ctl("new a.736 && " + std::string(K11_BIN_DIR) + "/k11ctl set a.736 tag=TT-LOOP");
        ASSERT_TRUE(fs::exists(dir / "a.736"));
        // The memory of an untouched transmitter, then the one the test uses.
        ASSERT_TRUE(sim.Start(K11_BIN_DIR));
        ASSERT_TRUE(sim.Stop());
        base = sim.Memory();
        // Only the first 64 words are kept, the same part Configuration returns, so the two can be
        // compared.
        base.resize(64);
        ASSERT_TRUE(sim.Start(K11_BIN_DIR));
        // Port 1 is selected and named after the link of the second Start, the process the tests
        // talk to, so Connect(1) reaches it.
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
        ASSERT_TRUE(core.Connect(1));
    }
    // Removes the temporary directory together with the setup, the record and any certificate
    // files written into it.
    void TearDown() override { fs::remove_all(dir); }

    // Runs k11ctl inside dir with HOME and K11_PROFILE_DIR set to dir and its output discarded; a
    // nonzero exit status fails the test and prints the command.
    void Ctl(const std::string& args)
    {
        const std::string command = "cd " + dir.string() + " && HOME=" + dir.string()
            + " K11_PROFILE_DIR=" + dir.string() + " " + K11_BIN_DIR + "/k11ctl " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Disconnects and stops the simulator before reading its memory, so no later command can
    // change it; callers compare the first 64 words with base.
    std::vector<unsigned> Configuration()
    {
        core.Disconnect();
        EXPECT_TRUE(sim.Stop());
        auto mem = sim.Memory();
        mem.resize(64);
        return mem;
    }
    // True when the resource text id occurs anywhere inside a recorded message, so messages with
    // more text around it still match.
    bool Shown(unsigned id) const
    {
        const std::string t = services.LoadResString(id);
        for (const auto& m : ui.Messages())
            if (m.text.find(t) != std::string::npos)
                return true;
        return false;
    }
    // Extracts the PDF's text with the pdftotext tool; if the process cannot be started the result
    // is empty and the later find checks fail.
    std::string PdfText(const fs::path& pdf)
    {
        std::string text;
        if (std::FILE* p = ::popen(("pdftotext " + pdf.string() + " - 2>/dev/null").c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p))
                text += buf;
            ::pclose(p);
        }
        return text;
    }
    // Enters the expected current of every point, `off` mA added at point `offAt`.
    static void ReadAllPoints(CLoopCheckDlg& dlg, int offAt = -1, double off = 0)
    {
        // The loop stops as soon as the run ends, so rows are never fed after an early end. Each
        // reading also checks that the prompt names that row's expected current. With offAt 2 and
        // off 0.05, row 2 expects 12.000 and gets 12.050.
        for (int row = 0; row < dlg.Rows() && dlg.IsRunning(); ++row) {
            const double mA = dlg.Cell(row, CLoopCheckDlg::kExpectedMa).toDouble() + (row == offAt ? off : 0);
            EXPECT_NE(dlg.PromptText().indexOf(dlg.Cell(row, CLoopCheckDlg::kExpectedMa)), -1) << row;
            EXPECT_TRUE(dlg.TakeReading(QString::number(mA, 'f', 3))) << row;
        }
    }

    fs::path dir;
    SimProcess sim;
    std::vector<unsigned> base;
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    // services is built from the members declared above it and core from services, so this
    // declaration order is required.
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    CSetupAppCore core { services, TermiosSerialBackend::Factory() };
};

TEST_F(LoopCheckDialogTest, MenuCommandRunsAsFoundAndAsLeftAndCertifies)
{
    OrSetup_482_Doc* doc = core.OpenDocument((dir / "a.736").string());
    ASSERT_NE(doc, nullptr);
    CommandTable table;
    // The document getter returns the opened document, so the command acts on a.736.
    LoopCheckCommand::Register(table, { services, core, nullptr, [doc] { return doc; } });
    ASSERT_TRUE(table.State(LoopCheckCommand::kLoopCheck).enabled);

    bool ran = false;
    // The zero timer fires once the dialog's modal loop runs inside table.Execute below; reject at
    // the end returns control to Execute. ran shows the lambda got past finding the dialog, since
    // a failed ASSERT only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CLoopCheckDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ran = true;
        // "Nein" changes nothing; the question defaults to it.
        ui.Answer(IDNO);
        EXPECT_FALSE(dlg->StartRun(false));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        EXPECT_FALSE(dlg->IsRunning());

        // Points that are no points are refused before anything is asked.
        ui.Clear();
        dlg->PointsField()->setText(QStringLiteral("0,50,150"));
        EXPECT_FALSE(dlg->StartRun(false));
        EXPECT_TRUE(Shown(26429));
        // Five points at 0 to 100 percent; row 2 at 50 percent is 4 + 0.5 × 16 = 12.000 mA.
        dlg->PointsField()->setText(QStringLiteral("0,25,50,75,100"));

        ui.Clear();
        ui.Answer(IDYES);
        ASSERT_TRUE(dlg->StartRun(false));
        ASSERT_EQ(dlg->Rows(), 5);
        EXPECT_EQ(dlg->Cell(2, CLoopCheckDlg::kExpectedMa), QStringLiteral("12.000"));
        // A reading that is no number is refused with text 26428 and does not use up row 0, since
        // ReadAllPoints still fills all five rows afterwards.
        EXPECT_FALSE(dlg->TakeReading(QStringLiteral("zwölf")));
        EXPECT_TRUE(Shown(26428));
        ReadAllPoints(*dlg);
        EXPECT_FALSE(dlg->IsRunning());
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(dlg->Cell(row, CLoopCheckDlg::kResult), QStringLiteral("bestanden")) << row;
        EXPECT_NE(dlg->StatusText().indexOf(QStringLiteral("Ergebnis: bestanden")), -1)
            << dlg->StatusText().toStdString();
        // The status names the record file written next to the document after the run.
        EXPECT_NE(dlg->StatusText().indexOf(QStringLiteral("a.loop.json")), -1);

        // As left: 0.05 mA off at 50 % is 0.31 % of the span.
        ui.Answer(IDYES);
        ASSERT_TRUE(dlg->StartRun(true));
        ReadAllPoints(*dlg, 2, 0.05);
        // 0.05 mA is 50.0 µA; against a 16 mA span that is 0.3125 percent, shown with three
        // decimals as 0.313.
        EXPECT_EQ(dlg->Cell(2, CLoopCheckDlg::kErrorUa), QStringLiteral("50.0"));
        EXPECT_EQ(dlg->Cell(2, CLoopCheckDlg::kErrorPercent), QStringLiteral("0.313"));
        EXPECT_EQ(dlg->Cell(2, CLoopCheckDlg::kResult), QStringLiteral("nicht bestanden"));
        EXPECT_EQ(dlg->Cell(1, CLoopCheckDlg::kResult), QStringLiteral("bestanden"));

        // grab renders the dialog into a pixmap.
        EXPECT_FALSE(dlg->grab().isNull());
        EXPECT_TRUE(dlg->SavePdf(QString::fromStdString((dir / "cert.pdf").string())));
        EXPECT_TRUE(dlg->SaveCsv(QString::fromStdString((dir / "cert.csv").string())));
        // reject closes the modal dialog so table.Execute returns.
        dlg->reject();
    });
    EXPECT_TRUE(table.Execute(LoopCheckCommand::kLoopCheck));
    ASSERT_TRUE(ran);

    // These checks run after Execute has returned and the dialog has closed.
    const std::string pdf = PdfText(dir / "cert.pdf");
    EXPECT_NE(pdf.find("TT-LOOP"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("bestanden"), std::string::npos);
    EXPECT_NE(pdf.find("nicht bestanden"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "cert.csv").find("nicht bestanden"), std::string::npos);
    CLoopRecord record;
    ASSERT_TRUE(CLoopCheckRun::LoadRecord((dir / "a.loop.json").string(), record));
    EXPECT_EQ(record.tag, "TT-LOOP");
    EXPECT_EQ(CLoopRecord::ResultOf(record.asFound), CLoopRecord::Result::kPass);
    // As found passed, but the as-left failure at row 2 makes the overall result a fail.
    EXPECT_EQ(record.Overall(), CLoopRecord::Result::kFail);
    // Words 0 and 7 and everything else as before the runs.
    EXPECT_EQ(Configuration(), base);
}

TEST_F(LoopCheckDialogTest, LostLineAndCancelLeaveAnIncompleteRecord)
{
    const std::string path = (dir / "b.loop.json").string();
    CLoopRecord start;
    start.tag = "TT-LOOP";
    // Each dialog opens its own exclusive session through this opener.
    const auto open = [this] { return core.OpenSession(CDeviceSession::Kind::kExclusive); };
    {
        // Closing the window in the middle of a run cancels it.
        CLoopCheckDlg dlg(services, start, path, open, nullptr);
        ui.Answer(IDYES);
        ASSERT_TRUE(dlg.StartRun(false));
        EXPECT_TRUE(dlg.TakeReading(QStringLiteral("4.0")));
        // Rejecting mid-run marks the record incomplete and saves it at path; it is loaded below
        // once the dialog has been destroyed.
        dlg.reject();
        EXPECT_TRUE(dlg.Record().incomplete);
        EXPECT_TRUE(Shown(26368));
    }
    CLoopRecord saved;
    ASSERT_TRUE(CLoopCheckRun::LoadRecord(path, saved));
    EXPECT_EQ(saved.Overall(), CLoopRecord::Result::kIncomplete);

    ui.Clear();
    CLoopCheckDlg dlg(services, start, path, open, nullptr);
    ui.Answer(IDYES);
    ASSERT_TRUE(dlg.StartRun(false));
    EXPECT_TRUE(dlg.TakeReading(QStringLiteral("4.0")));
    // Stopping the simulator between readings makes driving the next point fail.
    ASSERT_TRUE(sim.Stop());
    // The next point cannot be driven: the run ends, the window says why.
    EXPECT_FALSE(dlg.TakeReading(QStringLiteral("8.0")));
    // Lets the dialog handle any queued events before its state is checked.
    QApplication::processEvents();
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_TRUE(Shown(26366));
    EXPECT_NE(dlg.StatusText().indexOf(QString::fromStdString(services.LoadResString(26366))), -1);
    // The reading taken before the loss keeps its result.
    EXPECT_EQ(dlg.Cell(0, CLoopCheckDlg::kResult), QStringLiteral("bestanden"));
    ASSERT_TRUE(CLoopCheckRun::LoadRecord(path, saved));
    EXPECT_TRUE(saved.incomplete);
    EXPECT_EQ(saved.Overall(), CLoopRecord::Result::kIncomplete);
}

} // namespace
