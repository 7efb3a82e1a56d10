/*
 * Drives the online window against the k11sim simulator and checks that each polling tick's
 * readings reach the trend, the statistics, the output-current line and the CSV log. The fixture
 * starts the simulator and points COM1 at its link in an in-memory profile. It then connects the
 * setup core, so each test opens a polling session on a live link. Tests call OnTick by hand
 * instead of waiting for a timer, so every reading is counted exactly. Trend and statistics can be
 * paused and reset, while the series' record keeps every reading. The log is seeded from that
 * record.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../integration/SimProcess.h"
#include "TestServices.h"
#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "base/MemProfile.h"
#include "base/ModuleText.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "online/COnlineDlg.h"
#include "online/COnlineTrend.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace {

namespace fs = std::filesystem;

// The online window's trend, statistics, current and log against k11sim.
class OnlineTrendTest : public ::testing::Test {
protected:
    OnlineTrendTest()
    {
        LoadGermanTexts(strings);
        // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable
        // array rather than a string literal.
        char tmpl[] = "/tmp/k11-trend-test-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~OnlineTrendTest() override { fs::remove_all(dir); }

    void Connect()
    {
        // With no swing every reading is 42.5, which lets the statistics and log checks below
        // compare exact text.
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--swing", "0", "--temp", "42.5" }));
        // The profile must name COM1 and give it the simulator's link before Connect(1), which
        // reads the port path from there.
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
        ASSERT_TRUE(core.Connect(1));
    }

    std::vector<std::string> LogLines(const std::string& name)
    {
        // getline splits on '\n' only, so CRLF lines keep their trailing '\r', as the header check
        // below expects; a missing file gives an empty vector.
        std::ifstream in(dir / name);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    SimProcess sim;
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    // services holds references to profile, strings, ui and clock, so those members are declared
    // above it and are built first.
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    // core takes services and is declared after it, so the members are built in the order it
    // needs.
    CSetupAppCore core { services, TermiosSerialBackend::Factory() };
    fs::path dir;
};

TEST_F(OnlineTrendTest, ReadingsFeedTrendStatisticsCurrentAndLogWithoutExchangesOfTheirOwn)
{
    Connect();
    COnlineDlg dlg(services, core.OpenSession(CDeviceSession::Kind::kPolling));
    COnlineTrend& trend = *dlg.Trend();
    ASSERT_TRUE(dlg.IsPolling());
    // Before the first tick there is no reading, so each figure is a dash.
    EXPECT_EQ(trend.StatisticsText().toStdString(), "Minimum: -   Maximum: -   Mittelwert: -");

    // A tick reads the output code and the status word, nothing more.
    const std::size_t before = sim.ReceivedFrames().size();
    dlg.OnTick();
    // One tick costs exactly two frames on the line: the output code and the status word.
    EXPECT_EQ(sim.ReceivedFrames().size() - before, 2u);
    dlg.OnTick();
    EXPECT_EQ(trend.Series().Count(), 2u);
    EXPECT_EQ(trend.PointCount(), 2);
    EXPECT_EQ(trend.StatisticsText().toStdString(),
        "Minimum: 42.5 \u00b0C   Maximum: 42.5 \u00b0C   Mittelwert: 42.50 \u00b0C");
    // The simulator's range (word 17, 18) gives the current for 42.5.
    const OnlineSample& s = trend.Series().Trend().back();
    EXPECT_EQ(trend.CurrentText(), QStringLiteral("Ausgangsstrom: %1 mA").arg(s.currentMa, 0, 'f', 2));
    EXPECT_GT(s.currentMa, 4.0);
    EXPECT_LT(s.currentMa, 20.0);

    // Pause freezes trend and statistics; the record goes on. Reset empties them.
    trend.PauseButton()->click();
    EXPECT_EQ(trend.PauseButton()->text(), QStringLiteral("&Weiter"));
    dlg.OnTick();
    EXPECT_EQ(trend.PointCount(), 2);
    // The paused tick still lands in the record, so record has 3 readings while the trend keeps 2.
    EXPECT_EQ(trend.Series().Record().size(), 3u);
    trend.PauseButton()->click();
    // Reset is clicked after un-pausing, and it empties trend and series but not the record.
    trend.ResetButton()->click();
    EXPECT_EQ(trend.PointCount(), 0);
    EXPECT_EQ(trend.Series().Count(), 0u);

    // The log gets the readings so far, then every further one, in the
    // program's CSV form; the window says that it runs and where.
    EXPECT_TRUE(trend.LoggingText().isEmpty());
    ASSERT_TRUE(trend.StartLog(QString::fromStdString((dir / "log.csv").string())));
    EXPECT_EQ(trend.LoggingText().toStdString(), "Aufzeichnung läuft: " + (dir / "log.csv").string());
    // The header plus the record's 3 readings make 4 lines, although the trend was just reset.
    EXPECT_EQ(LogLines("log.csv").size(), 4u);
    dlg.OnTick();
    const auto lines = LogLines("log.csv");
    ASSERT_EQ(lines.size(), 5u);
    // The file starts with a UTF-8 byte order mark, uses ';' between fields and ends each line
    // with CRLF.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFZeit;Messwert;Einheit;Strom_mA;Status\r");
    char current[32];
    // The log writes the current with three decimals and a decimal comma, so the expected text is
    // built the same way.
    std::snprintf(current, sizeof current, "%.3f", s.currentMa);
    std::replace(current, current + sizeof current, '.', ',');
    EXPECT_NE(
        lines[4].find(";42,5;\u00b0C;" + std::string(current) + ";Messwert in Ordnung\r"), std::string::npos)
        << lines[4];
    // Only the tick after the reset is in the trend.
    EXPECT_EQ(trend.PointCount(), 1);

    // A target that is no regular file is refused with the reason.
    fs::create_directory(dir / "folder");
    // A directory as target is refused, and the log that is already running is left untouched.
    EXPECT_FALSE(trend.StartLog(QString::fromStdString((dir / "folder").string())));
    EXPECT_EQ(ui.LastText().rfind("Die Messwerte konnten nicht gespeichert werden: ", 0), 0u);
    EXPECT_TRUE(trend.IsLogging()); // the running log goes on

    // Stop ends the log; the file keeps what it has.
    ASSERT_TRUE(trend.StopLogButton()->isVisibleTo(&dlg));
    trend.StopLogButton()->click();
    EXPECT_FALSE(trend.IsLogging());
    EXPECT_TRUE(trend.LoggingText().isEmpty());
    EXPECT_FALSE(trend.StopLogButton()->isVisibleTo(&dlg));
    dlg.OnTick();
    // After Stop, a tick no longer reaches the file, so it stays at 5 lines.
    EXPECT_EQ(LogLines("log.csv").size(), 5u);
}

TEST_F(OnlineTrendTest, PauseHoldsEveryFigureWhileTheLogGoesOn)
{
    // A fast swing: successive readings differ.
    ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--temp", "50", "--swing", "20", "--period", "3" }));
    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
    ASSERT_TRUE(core.Connect(1));
    COnlineDlg dlg(services, core.OpenSession(CDeviceSession::Kind::kPolling));
    COnlineTrend& trend = *dlg.Trend();
    // One reading before the log starts, so the log begins with the header plus 1 line.
    dlg.OnTick();
    ASSERT_TRUE(trend.StartLog(QString::fromStdString((dir / "log.csv").string())));
    trend.PauseButton()->click();
    const QStringList held = { dlg.ValueText(), trend.CurrentText(), trend.StatisticsText() };
    const int points = trend.PointCount();
    for (int i = 0; i < 3; ++i) {
        ::poll(nullptr, 0, 400);
        dlg.OnTick();
    }
    // Value, current and statistics still show what they showed at the moment of the pause.
    EXPECT_EQ((QStringList { dlg.ValueText(), trend.CurrentText(), trend.StatisticsText() }), held);
    EXPECT_EQ(trend.PointCount(), points);
    // 1 reading before the pause plus 3 while paused give 4 in the record; the log has the header
    // plus those 4, making 5 lines.
    EXPECT_EQ(trend.Series().Record().size(), 4u);
    EXPECT_EQ(LogLines("log.csv").size(), 5u) << "the log goes on";

    trend.PauseButton()->click();
    dlg.OnTick();
    const OnlineSample& last = trend.Series().Record().back();
    // Once resumed, the value shows the newest reading with one decimal.
    EXPECT_EQ(dlg.ValueText(), QString::number(last.value, 'f', 1));
    EXPECT_EQ(trend.CurrentText(), QStringLiteral("Ausgangsstrom: %1 mA").arg(last.currentMa, 0, 'f', 2));
}

} // namespace
