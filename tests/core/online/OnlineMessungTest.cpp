/*
 * Tests COnlineMessung's conversion of the output code and the status word into the shown value,
 * status and range lines, with string ids mapped to short words. Shown builds a fresh measurement
 * for each call, with range 0..1000 and status 5000.
 */
#include <gtest/gtest.h>

#include "TestServices.h"
#include "online/COnlineMessung.h"

namespace {

struct OnlineMessungTest : ::testing::Test, TestServices {
    OnlineMessungTest()
        : TestServices("/")
    {
        strings.Set(21426, "ok");
        strings.Set(21427, "below");
        strings.Set(21428, "fault");
        strings.Set(21429, "above");
        strings.Set(21431, "Status:");
        strings.Set(21432, "Range:");
    }
    std::string Shown(uint16_t word0, uint16_t code, uint16_t status = 5000)
    {
        COnlineMessung m(services);
        m.SetFlags(word0);
        m.SetRange(0, 1000);
        m.Update(code, status);
        return m.GetValueText();
    }
};

TEST_F(OnlineMessungTest, CodeConvertsIntoTheRangeWithTheOutputMargins)
{
    // With range 0..1000 the values lie on a 0 to 100 scale: code 0 gives 1.25 below the start and
    // 65520 gives 103.125.
    EXPECT_NEAR(COnlineMessung::CodeToValue(0, 1000, 0, false), -1.2500000186, 1e-9);
    EXPECT_DOUBLE_EQ(COnlineMessung::CodeToValue(0, 1000, 65520, false), 103.125);
    const struct {
        uint16_t word0;
        uint16_t code;
        const char* text;
    } cases[] = {
        { 0, 0, "-1.3" }, { 0, 65520, "103.1" }, { 0, 32760, "50.9" }, { 0x40, 0, "101.3" },
        { 0x40, 65520, "-3.1" }, { 0x1000, 0, "29.8" }, // -1.2500000186 degC with the factor just below 1.8
    };
    // Flag 0x40 reverses the direction, so code 0 shows 101.3 and 65520 shows -3.1. Flag 0x1000
    // converts to °F, so -1.25 becomes about 29.75 and shows as 29.8.
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.word0, c.code), c.text) << c.word0 << " " << c.code;
}

TEST_F(OnlineMessungTest, StatusAndRangeLines)
{
    EXPECT_EQ(COnlineMessung::StatusTextId(30, 5000), 21427u);
    EXPECT_EQ(COnlineMessung::StatusTextId(65500, 5000), 21429u);
    EXPECT_EQ(COnlineMessung::StatusTextId(30000, 1600), 21428u);
    EXPECT_EQ(COnlineMessung::StatusTextId(30000, 24800), 21428u);
    EXPECT_EQ(COnlineMessung::StatusTextId(40, 1601), 21426u);

    COnlineMessung m(services);
    // Before any update, both the unit and the value show question marks.
    EXPECT_EQ(m.GetUnitText(), "?");
    EXPECT_EQ(m.GetValueText(), "? ? ?");
    m.SetFlags(0x1000);
    m.SetRange(0, 1000);
    m.Update(30, 5000);
    EXPECT_EQ(m.GetUnitText(), "\u00b0F");
    EXPECT_EQ(m.GetStatusLine(), "Status: below");
    // Range 0..1000 with flag 0x1000 shows as 32.0..212.0 °F, which is 0 to 100 converted.
    EXPECT_EQ(m.GetRangeLine(), "Range: 32.0..212.0\u00b0F");
}

} // namespace
