/*
 * Checks how a temperature maps onto the output current within its extended limits, how a current
 * becomes a simulation code, and how a CMeasuringSeries is scheduled. SeriesRun drives the series
 * on a simulated millisecond clock. Start records measurement 1 itself. RunUntil then asks NextDue
 * for each wait, advances the clock and reports every finished measurement through Measured.
 */
#include <gtest/gtest.h>

#include "app/COnlineObj.h"
#include "online/CMeasuringSeries.h"
#include "online/COutputCurrent.h"

#include <cmath>
#include <limits>

namespace {

TEST(OutputCurrentTest, RangeAndExtendedLimitsMapOntoTheOutput)
{
    // Over the 0..100 range one degree is 0.16 mA: 50 gives 12 mA, -1.25 gives 3.8 and 103.125
    // gives 20.5, the extended limits, and points beyond them give 0. Falling swaps the ends, so
    // -3.125 gives 20.5 and 101.25 gives 3.8.
    const struct {
        bool falling;
        double temperature;
        double current;
    } cases[] = {
        { false, 0.0, 4.0 },
        { false, 100.0, 20.0 },
        { false, -1.25, 3.8 },
        { false, 103.125, 20.5 },
        { false, 104.0, 0.0 },
        { false, -1.3, 0.0 },
        { false, 50.0, 12.0 },
        { true, 0.0, 20.0 },
        { true, 100.0, 4.0 },
        { true, -3.125, 20.5 },
        { true, 101.25, 3.8 },
        { true, 101.3, 0.0 },
        { false, std::numeric_limits<double>::quiet_NaN(), 0.0 },
        { false, std::numeric_limits<double>::infinity(), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(COutputCurrent::FromTemperature(0.0f, 100.0f, c.falling, c.temperature), c.current, 1e-6)
            << c.falling << " " << c.temperature;
}

TEST(OnlineObjTest, SimulationCodeRoundsHalfUpOverTheOutputSpan)
{
    // The code is (mA - 3.8) * 65520 / 16.7 rounded to the nearest whole number, so 4 mA gives
    // 784.67 and rounds up, while 12 mA stays just under the half.
    EXPECT_EQ(COnlineObj::SimulationCode(20.5), 65520); // 65519.9972
    EXPECT_EQ(COnlineObj::SimulationCode(3.8), 0);
    EXPECT_EQ(COnlineObj::SimulationCode(4.0), 785); // 784.67
    EXPECT_EQ(COnlineObj::SimulationCode(12.0), 32171); // 32171.4957
}

// Drives a series as the automation object does: number 1 inside the start
// call, the start timer, then one measurement whenever one falls due.
struct SeriesRun {
    CMeasuringSeries series;
    std::vector<std::pair<int, int64_t>> taken;

    bool Start(int count, int period, int64_t now)
    {
        if (!series.CanStart())
            return false;
        taken.push_back({ 1, now });
        return series.Start(count, period, now);
    }
    // Takes every measurement due up to `until`; each takes `cost` ms.
    void RunUntil(int64_t now, int64_t until, int64_t cost)
    {
        int64_t wait = 0;
        while (series.NextDue(now, wait) && now + wait <= until) {
            // The recorded time is when the measurement ends, wait plus cost later, and that same
            // time is passed to Measured.
            now += wait + cost;
            taken.push_back({ series.NextNumber(), now });
            series.Measured(now);
        }
    }
};

TEST(MeasuringSeriesTest, NumbersFollowThePeriodAndTheSeriesStaysFinishedUntilStopped)
{
    SeriesRun run;
    ASSERT_TRUE(run.Start(5, 2, 10000));
    EXPECT_EQ(run.series.GetState(), CMeasuringSeries::State::Starting);
    EXPECT_FALSE(run.Start(5, 2, 10001));
    run.series.Stop(); // does nothing while starting
    EXPECT_EQ(run.series.GetState(), CMeasuringSeries::State::Starting);
    run.series.Begin();
    // Due times count from the start at 10000 in steps of 2000 ms, not from the clock value 10050
    // the run begins with.
    run.RunUntil(10050, 100000, 0);
    const std::vector<std::pair<int, int64_t>> expected { { 1, 10000 }, { 2, 12000 }, { 3, 14000 },
        { 4, 16000 }, { 5, 18000 } };
    EXPECT_EQ(run.taken, expected);
    EXPECT_EQ(run.series.GetState(), CMeasuringSeries::State::Finished);
    EXPECT_FALSE(run.Start(1, 1, 20000));
    run.series.Stop();
    EXPECT_TRUE(run.Start(1, 10, 20000));
    run.series.Begin();
    EXPECT_EQ(run.series.GetState(), CMeasuringSeries::State::Finished);
}

TEST(MeasuringSeriesTest, MissedPeriodsAreSkippedAndNumbersStayConsecutive)
{
    SeriesRun run;
    ASSERT_TRUE(run.Start(4, 1, 0));
    run.series.Begin();
    // Each measurement takes 2.5 periods: due times 1000, then 4000, 7000.
    run.RunUntil(50, 100000, 2500);
    const std::vector<std::pair<int, int64_t>> expected { { 1, 0 }, { 2, 3500 }, { 3, 6500 }, { 4, 9500 } };
    EXPECT_EQ(run.taken, expected);
}

TEST(MeasuringSeriesTest, StopEndsARunningSeriesAndAZeroPeriodMeasuresBackToBack)
{
    SeriesRun run;
    ASSERT_TRUE(run.Start(10, 1, 0));
    run.series.Begin();
    // Due at 1000 and 2000 with an inclusive limit, so measurements 2 and 3 are taken before Stop;
    // 1 came from the start.
    run.RunUntil(50, 2000, 0);
    run.series.Stop();
    int64_t wait = 0;
    EXPECT_FALSE(run.series.NextDue(2000, wait));
    EXPECT_EQ(run.taken.size(), 3u);

    SeriesRun fast;
    EXPECT_FALSE(fast.series.Start(3, -1, 0));
    ASSERT_TRUE(fast.Start(3, 0, 0));
    fast.series.Begin();
    fast.RunUntil(50, 50, 0);
    EXPECT_EQ(fast.taken.size(), 3u);
}

} // namespace
