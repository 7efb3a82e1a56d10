/*
 * Checks CWertZugriff, which reads and writes words, longs and whole model objects through a
 * CSetupProtokoll connected on COM1 to a FakeDevice. Longs take two consecutive device words,
 * failed reads leave zero in the output, and while an access object exists the protocol's messages
 * are off.
 */
#include <gtest/gtest.h>

#include "CommFixture.h"
#include "base/ProfileKeys.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "model/CReferenz.h"

namespace {

class CWertZugriffTest : public CommFixture {
protected:
    CWertZugriffTest()
    {
        line->responder = std::ref(device);
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        EXPECT_TRUE(protocol.InitCommObject());
    }

    FakeDevice device;
    CSetupProtokoll protocol { services, Factory() };
};

TEST_F(CWertZugriffTest, LongsAreTwoWordsLowWordFirst)
{
    CWertZugriff access(&protocol);
    ASSERT_TRUE(access.WriteLong(11, 0x00018704));
    EXPECT_EQ(device.mem[11], 0x8704);
    // 0x00018704 splits into the low word 0x8704 at 11 and the high word 0x0001 at 12.
    EXPECT_EQ(device.mem[12], 0x0001);
    uint32_t v = 0;
    ASSERT_TRUE(access.ReadLong(11, v));
    EXPECT_EQ(v, 0x00018704u);

    ASSERT_TRUE(access.WriteWord(8, 0xFF32));
    uint16_t w = 0;
    ASSERT_TRUE(access.ReadWord(8, w));
    EXPECT_EQ(w, 0xFF32);
    EXPECT_EQ(device.mem[8], 0xFF32);

    // A long at the last address would write its high word to word 0.
    device.mem[0] = 0x1234;
    EXPECT_FALSE(access.WriteLong(255, 0x00050006));
    EXPECT_FALSE(access.ReadLong(255, v));
    EXPECT_EQ(device.mem[0], 0x1234);
}

TEST_F(CWertZugriffTest, FailedReadsYieldZeroAndShowNothing)
{
    device.mem[64] = 1234;
    device.silent = true;
    {
        CWertZugriff access(&protocol);
        // Messages are off while the access object lives; its destruction turns them back on, as
        // checked after the block.
        EXPECT_FALSE(protocol.GetShowMessages());
        uint16_t w = 7;
        uint32_t l = 7;
        EXPECT_FALSE(access.ReadWord(64, w));
        EXPECT_FALSE(access.ReadLong(64, l));
        // Both failed reads overwrite the 7 with zero.
        EXPECT_EQ(w, 0);
        EXPECT_EQ(l, 0u);
        EXPECT_TRUE(ui.Messages().empty());
    }
    EXPECT_TRUE(protocol.GetShowMessages());

    CWertZugriff none(nullptr);
    uint16_t w = 7;
    // With no protocol every call fails, and reads still zero their output.
    EXPECT_FALSE(none.WriteWord(0, 1));
    EXPECT_FALSE(none.ReadWord(0, w));
    EXPECT_EQ(w, 0);
}

TEST_F(CWertZugriffTest, ObjectsMoveTheirDeviceWindow)
{
    for (int i = 0; i < 6; ++i)
        device.mem[9 + i] = static_cast<uint16_t>(0x1111 * (i + 1));
    CReferenz ref;
    CWertZugriff access(&protocol);
    ASSERT_TRUE(access.ReceiveObject(&ref));
    for (auto& w : device.mem)
        w = 0;
    ASSERT_TRUE(access.SendObject(&ref));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(device.mem[9 + i], 0x1111 * (i + 1)) << i;
    // CReferenz covers words 9 to 14; the words on either side stay zero after SendObject.
    EXPECT_EQ(device.mem[15], 0);
    EXPECT_EQ(device.mem[8], 0);
}

} // namespace
