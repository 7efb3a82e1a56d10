/*
 * Checks COnlineSeries, which keeps running statistics and a ten-minute trend alongside a full
 * record of samples. It also checks the conversion of a COnlineMessung into a sample and the CSV
 * log written by COnlineCsv. At builds samples one second apart, with a millisecond tick and a
 * current of 4 mA plus 0.16 mA per unit. The CSV fixture sets the time zone and a temporary folder
 * so the written timestamps and files are predictable, and restores both afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestServices.h"
#include "online/COnlineMessung.h"
#include "online/COnlineSeries.h"

namespace {

namespace fs = std::filesystem;

OnlineSample At(uint32_t seconds, double value, unsigned status = 21426)
{
    OnlineSample s;
    s.time = 1797076800 + seconds;
    s.tick = 1000 + seconds * 1000;
    s.value = value;
    // 23.25 gives 7.72 mA and -0.04 gives 3.9936, written in the log as 7,720 and 3,994.
    s.currentMa = 4.0 + value * 0.16;
    s.statusId = status;
    return s;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OnlineSeriesTest, StatisticsTrendPauseAndReset)
{
    COnlineSeries series;
    for (uint32_t t = 0; t <= 700; ++t) // eleven minutes and 40 s, one reading a second
        series.Add(At(t, t == 5 ? -3.0 : t == 6 ? 90.0 : 20.0));
    EXPECT_EQ(series.Count(), 701u);
    EXPECT_DOUBLE_EQ(series.Min(), -3.0);
    EXPECT_DOUBLE_EQ(series.Max(), 90.0);
    EXPECT_NEAR(series.Mean(), (699 * 20.0 - 3.0 + 90.0) / 701, 1e-12);
    // The trend holds ten minutes: 601 readings from 100 s to 700 s.
    ASSERT_EQ(series.Trend().size(), 601u);
    EXPECT_EQ(series.Trend().front().tick, At(100, 0).tick);

    // While paused, Add still extends the record but leaves the count, the statistics and the
    // trend untouched.
    series.SetPaused(true);
    series.Add(At(701, 500.0));
    EXPECT_EQ(series.Count(), 701u);
    EXPECT_DOUBLE_EQ(series.Max(), 90.0);
    EXPECT_EQ(series.Trend().back().tick, At(700, 0).tick);
    EXPECT_EQ(series.Record().size(), 702u); // the record goes on

    series.SetPaused(false);
    // Reset clears only the statistics and the trend; the record keeps all 702 earlier samples.
    series.Reset();
    EXPECT_EQ(series.Count(), 0u);
    EXPECT_TRUE(series.Trend().empty());
    series.Add(At(702, 7.5));
    EXPECT_DOUBLE_EQ(series.Min(), 7.5);
    EXPECT_DOUBLE_EQ(series.Mean(), 7.5);
    EXPECT_EQ(series.Record().size(), 703u);
}

TEST(OnlineSeriesTest, ReadingCarriesTheOutputCurrentOfTheTransmittersRange)
{
    TestServices env;
    // The current for the shown value is the current the output code stands
    // for (3.8 mA + code * 16.7 mA / 65520), rising or falling.
    for (uint16_t word0 : { 0, 0x40, 0x1000 })
        for (uint16_t code : { 3925, 32760, 60000 }) {
            COnlineMessung m(env.services);
            m.SetFlags(word0);
            m.SetRange(-500, 1500);
            m.Update(code, 5000);
            // The sample copies the shown value and the status and takes the time passed here. Its
            // current comes from the code alone, whatever the flag word.
            const OnlineSample s = COnlineSeries::FromMeasurement(m, 42, 7);
            EXPECT_DOUBLE_EQ(s.value, m.GetValue());
            EXPECT_NEAR(s.currentMa, 3.8 + code * 16.7 / 65520, 1e-4) << word0 << " " << code;
            EXPECT_EQ(s.statusId, 21426u);
            EXPECT_EQ(s.time, 42);
        }
}

struct OnlineCsvTest : ::testing::Test {
    OnlineCsvTest()
    {
        if (const char* tz = std::getenv("TZ"))
            oldTz = tz;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        char tmpl[] = "/tmp/k11-csv-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the template has to be a writable array.
        dir = ::mkdtemp(tmpl);
        env.strings.Set(21426, "Messwert in Ordnung");
        // A status text with a quote and a semicolon, which the CSV has to quote.
        env.strings.Set(21428, "Sensor \"1\"; gebrochen");
    }
    ~OnlineCsvTest() override
    {
        fs::remove_all(dir);
        // A variable that was unset is restored by unsetting it; tzset follows so the C library
        // reads the restored zone.
        if (oldTz.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", oldTz.c_str(), 1);
        ::tzset();
    }
    std::string oldTz;
    TestServices env;
    fs::path dir;
};

TEST_F(OnlineCsvTest, WritesTheSeriesSoFarThenAppends)
{
    COnlineCsv log(env.services, "\u00b0C");
    int err = 0;
    ASSERT_TRUE(log.Start((dir / "log.csv").string(), { At(0, 23.25), At(1, -0.04, 21428) }, err)) << err;
    ASSERT_TRUE(log.Append(At(3600 * 24 * 200, 1234.5), err)); // summer time
    // Expected format: a UTF-8 byte order mark, semicolons, decimal commas and CRLF line ends.
    // Times are local with their offset, the value has one decimal and the current three. The
    // quoted field doubles its inner quotes.
    EXPECT_EQ(ReadAll(dir / "log.csv"),
        "\xEF\xBB\xBFZeit;Messwert;Einheit;Strom_mA;Status\r\n"
        "2026-12-12T13:00:00+01:00;23,2;\u00b0C;7,720;Messwert in Ordnung\r\n"
        "2026-12-12T13:00:01+01:00;-0,0;\u00b0C;3,994;\"Sensor \"\"1\"\"; gebrochen\"\r\n"
        "2027-06-30T14:00:00+02:00;1234,5;\u00b0C;201,520;Messwert in Ordnung\r\n");
}

TEST_F(OnlineCsvTest, TargetsThatAreNotRegularFilesAreRefused)
{
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "real.csv", dir / "link.csv");
    COnlineCsv log(env.services, "\u00b0C");
    int err = 0;
    // A folder and a named pipe are both refused, and no log is left open.
    EXPECT_FALSE(log.Start((dir / "folder").string(), {}, err));
    EXPECT_FALSE(log.Start((dir / "fifo").string(), {}, err));
    EXPECT_FALSE(log.IsOpen());
    // A link is saved through to its file, and the appending goes there too.
    ASSERT_TRUE(log.Start((dir / "link.csv").string(), {}, err));
    ASSERT_TRUE(log.Append(At(0, 1.0), err));
    EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
    EXPECT_NE(ReadAll(dir / "real.csv").find(";1,0;"), std::string::npos);
}

} // namespace
