/*
 * Tests CServices::LoadResString. A stored text comes back without a message, even when it is
 * empty, while a missing id yields empty text and one stop-icon message naming the id.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/MemProfile.h"
#include "base/Services.h"

namespace {

struct ServicesFixture : ::testing::Test {
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    FakeClock clock;
    // Declared last because it is built from the members above, which are constructed in
    // declaration order.
    CServices services { profile, strings, ui, clock, "/opt/k11/" };
};

} // namespace

TEST_F(ServicesFixture, LoadResStringReturnsTheTextSilently)
{
    strings.Set(21617, "Das Setup wurde geändert.");
    EXPECT_EQ(services.LoadResString(21617), "Das Setup wurde geändert.");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ServicesFixture, MissingStringIsReportedWithStopIconAndYieldsEmptyText)
{
    EXPECT_EQ(services.LoadResString(21999), "");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Unable to load string from stringtable!\nId: 21999");
    EXPECT_EQ(ui.Messages()[0].type & MB_ICONMASK, MB_ICONSTOP);
}

TEST_F(ServicesFixture, EmptyStringIsNotMissing)
{
    strings.Set(21220, "");
    EXPECT_EQ(services.LoadResString(21220), "");
    EXPECT_TRUE(ui.Messages().empty());
}
