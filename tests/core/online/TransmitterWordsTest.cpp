#include <gtest/gtest.h>

#include "app/COnlineObj.h"
#include "model/CKonfigParamData.h"
#include "model/TransmitterWords.h"
#include "online/CAusgangsSimulation.h"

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

namespace {

// The configuration block's fields sit on the words the map names, and a send
// writes exactly words 0 to 8, 15 and 17 to 63 (the frames the calibration
// file test pins): never the calibration words 9 to 14 nor word 16.
TEST(TransmitterWordsTest, TheBlockAndTheSendFollowTheWordMap)
{
    using K = CKonfigParamData;
    const struct {
        std::size_t offset;
        std::size_t expected;
        uint8_t word;
    } fields[] = {
        { K::kOffFlags, 0, tw::kWordStatus },
        { K::kOffFrontEnd, 2, tw::kWordFrontEnd },
        { K::kOffInputStart, 6, tw::kLongInputStart },
        { K::kOffInputEnd, 10, tw::kLongInputEnd },
        { K::kOffColdJunction, 14, tw::kWordColdJunction },
        { K::kOffLead, 16, tw::kWordLeadFilter },
        { K::kOffRef1, 18, tw::kWordResistanceRef },
        { K::kOffRef2, 22, tw::kLongVoltageRef },
        { K::kOffOffset, 30, tw::kWordOffset },
        { K::kOffDevConfig, 32, tw::kWordDeviceCode },
        { K::kOffRangeStart, 34, tw::kWordRangeStart },
        { K::kOffRangeEnd, 36, tw::kWordRangeEnd },
        { K::kOffTable, 38, tw::kWordTable },
        { K::kOffTag, 118, tw::kWordTag },
    };
    for (const auto& f : fields) {
        EXPECT_EQ(f.offset, f.expected) << int { f.word };
        EXPECT_EQ(tw::ByteOf(f.word), f.expected) << int { f.word };
    }
    EXPECT_EQ(K::kOffFilter, 17u);
    EXPECT_EQ(K::kOffTag + K::kTagLength, std::size_t { K::kSize });
    EXPECT_EQ(tw::ByteOf(tw::kConfigWords), std::size_t { K::kSize });
    EXPECT_EQ(K::kOffTable + 2 * K::kTableWords, K::kOffTag);

    std::string sent;
    for (unsigned w = 0; w < 70; ++w)
        sent += tw::IsSentWord(w) ? 'x' : '.';
    EXPECT_EQ(sent,
        "xxxxxxxxx" // 0..8
        "......" // 9..14: calibration
        "x" // 15: offset
        "." // 16: configuration code
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" // 17..63
        "......");
}

} // namespace
