/*
 * Tests CLoopRecord, which keeps a loop check of an output: its points as percents, the unit
 * readings are entered in, and runs of readings judged against the current each point expects.
 * StartRun prepares a run's points, Enter stores and judges a reading at one point, and ResultOf
 * and Overall sum runs up. The record also round-trips through JSON and parses point lists and
 * reading files.
 */
#include <gtest/gtest.h>

#include "model/CLoopRecord.h"

namespace {

// Readings in each unit, rising and falling, judged against the current the
// point asks for (16 mA span, tolerance 0.1 % = 16 uA).
TEST(LoopRecordTest, ReadingsAreJudgedInTheOutputCurrent)
{
    // Rising, 50 % expects 4 + 8 = 12 mA, so 12.016 mA is 16 uA off and passes while 12.017 fails;
    // falling, 75 % expects 8 mA, and 75.2 % reads as 20 - 12.032 = 7.968 mA, 32 uA low; in
    // process units -50..150 spans 200, so 50.5 at 50 % is 0.25 % or 40 uA high.
    const struct {
        CLoopRecord::Unit unit;
        bool falling;
        double percent;
        double reading;
        double errorUa;
        bool pass;
    } cases[] = {
        { CLoopRecord::Unit::kMa, false, 50, 12.016, 16.0, true },
        { CLoopRecord::Unit::kMa, false, 50, 12.017, 17.0, false },
        { CLoopRecord::Unit::kMa, true, 25, 16.000, 0.0, true }, // falling: 25 % is 16 mA
        { CLoopRecord::Unit::kMa, true, 25, 8.000, -8000.0, false },
        { CLoopRecord::Unit::kPercent, false, 75, 75.1, 16.0, true },
        { CLoopRecord::Unit::kPercent, true, 75, 75.2, -32.0, false },
        { CLoopRecord::Unit::kProcess, false, 50, 50.5, 40.0, false }, // -50..150: 0.25 % of range
        { CLoopRecord::Unit::kProcess, true, 0, -50.0, 0.0, true },
    };
    for (const auto& c : cases) {
        CLoopRecord r;
        r.unit = c.unit;
        r.falling = c.falling;
        // The range only matters for process readings; with one point the run is complete after
        // one entry.
        r.rangeStart = -50;
        r.rangeEnd = 150;
        r.percents = { c.percent };
        CLoopRecord::Run run;
        r.StartRun(run, "t");
        ASSERT_TRUE(r.Enter(run, 0, c.reading));
        EXPECT_NEAR(run.points[0].errorUa, c.errorUa, 0.05) << c.reading;
        EXPECT_EQ(run.points[0].pass, c.pass) << c.reading;
        EXPECT_TRUE(run.complete);
    }
}

TEST(LoopRecordTest, RecordSurvivesItsFileAndIncompleteRunsStayIncomplete)
{
    CLoopRecord r;
    r.tag = "TT \"1\"\n";
    r.falling = true;
    r.technician = "M\xC3\xBCller";
    r.StartRun(r.asFound, "2026-01-01T10:00:00+01:00");
    for (std::size_t i = 0; i < r.percents.size(); ++i)
        r.Enter(r.asFound, i, r.asFound.points[i].expectedMa + (i == 2 ? 0.05 : 0.0));
    r.StartRun(r.asLeft, "2026-01-01T11:00:00+01:00");
    r.Enter(r.asLeft, 0, 20.0);
    r.incomplete = true;
    EXPECT_EQ(CLoopRecord::ResultOf(r.asFound), CLoopRecord::Result::kFail);
    // With the record marked incomplete and the as-left run holding one reading, Overall reports
    // incomplete rather than the as-found failure.
    EXPECT_EQ(r.Overall(), CLoopRecord::Result::kIncomplete);

    CLoopRecord back;
    ASSERT_TRUE(back.FromJson(r.ToJson()));
    // Writing the read-back record must give the same JSON, and the tag with its quotes and
    // newline comes back intact.
    EXPECT_EQ(back.ToJson(), r.ToJson());
    EXPECT_EQ(back.tag, r.tag);
    EXPECT_FALSE(back.asLeft.complete);
    EXPECT_FALSE(back.FromJson("{\"format\": \"other\"}"));
    // A different format name and input nested 100 brackets deep are both refused.
    EXPECT_FALSE(back.FromJson(std::string(100, '[')));
}

TEST(LoopRecordTest, PointsAndReadingsAreRefusedUnlessPlain)
{
    std::vector<double> v;
    EXPECT_TRUE(CLoopRecord::ParsePoints("0,10,90,100", v));
    EXPECT_EQ(v.size(), 4u);
    // Points must be numbers from 0 to 100 in strictly rising order, with no empty item or
    // trailing comma.
    for (const char* bad : { "", "0,,100", "0,50,50", "-1,50", "0,101", "0,50,", "a" })
        EXPECT_FALSE(CLoopRecord::ParsePoints(bad, v)) << bad;
    // A text first line is taken as a heading, blank lines are skipped, a comma may be the decimal
    // mark, and "1;8.0" yields the field after the semicolon; a word on a later line refuses the
    // whole text.
    EXPECT_TRUE(CLoopRecord::ParseReadings("Ablesung\n4,001\n\n1;8.0\r\n", v));
    EXPECT_EQ(v, (std::vector<double> { 4.001, 8.0 }));
    EXPECT_FALSE(CLoopRecord::ParseReadings("4\nacht\n", v));
    // PathFor swaps the file's extension for .loop.json or appends it when the name has none; dots
    // in folder names are not taken as an extension.
    EXPECT_EQ(CLoopRecord::PathFor("/d/a.b/TT01.736"), "/d/a.b/TT01.loop.json");
    EXPECT_EQ(CLoopRecord::PathFor("/d/a.b/cert"), "/d/a.b/cert.loop.json");
}

} // namespace
