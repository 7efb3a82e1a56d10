#include <gtest/gtest.h>

#include "app/COnlineObj.h"
#include "online/CAusgangsSimulation.h"
#include "online/TransmitterWords.h"

#include <limits>

namespace {

// The simulation dialog (float field) and the automation object (double
// argument) reach the same conversion and so write the same codes.
TEST(TransmitterWordsTest, CurrentToCodeAtTheEdgesOfTheOutput)
{
    const struct {
        double mA;
        uint16_t code;
    } cases[] = {
        { 3.8, 0 },
        { 4.0, 785 }, // 784.67
        { 12.0, 32171 }, // 32171.496
        { 20.0, 63558 },
        { 20.5, 65520 }, // 65519.9986
        { 3.799999, 0 }, // just below 0: held at 0
        { 20.500001, 65520 }, // just above full scale: held there
        { 2.5, 0 },
        { 25.0, 65520 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tw::CurrentToCode(c.mA), c.code) << c.mA;
        EXPECT_EQ(COnlineObj::SimulationCode(c.mA), c.code) << c.mA;
        EXPECT_EQ(CAusgangsSimulation::CurrentToCode(static_cast<float>(c.mA)), c.code) << c.mA;
    }
    // Double arithmetic decides where single precision would round the other
    // way: 18.98 mA as the dialog's float is 59556.4999, not 59556.5.
    EXPECT_EQ(CAusgangsSimulation::CurrentToCode(18.98f), 59556);
}

TEST(TransmitterWordsTest, StateOfCodeAndSensorWord)
{
    using S = tw::OutputState;
    const struct {
        uint16_t code, sensor;
        S state;
    } cases[] = {
        { 0, 5000, S::BelowRange },
        { 39, 5000, S::BelowRange },
        { 40, 5000, S::Normal },
        { 65480, 5000, S::Normal },
        { 65481, 5000, S::AboveRange },
        { 65520, 5000, S::AboveRange },
        { 30000, 1600, S::SensorFault },
        { 30000, 1601, S::Normal },
        { 30000, 24799, S::Normal },
        { 0, 24800, S::SensorFault }, // the sensor word goes first
        { 65520, 0, S::SensorFault },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tw::StateOf(c.code, c.sensor), c.state) << c.code << " " << c.sensor;
}

} // namespace
