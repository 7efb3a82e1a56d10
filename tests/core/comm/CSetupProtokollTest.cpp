/*
 * Checks CSetupProtokoll, which moves blocks of bytes to and from a transmitter one 16-bit word
 * per five-byte frame over a COM port, or as text lines in file mode. The fixture puts a
 * FakeDevice behind the fake line so every written frame is answered from its word memory, and a
 * RecordingOwner collects progress values and file lines. Tests pin the exact frames on the wire,
 * the four attempts each word gets, the message for each failed reply check, and reply budgets
 * measured in fake-clock milliseconds.
 */
#include <gtest/gtest.h>

#include "CommFixture.h"
#include "base/ProfileKeys.h"
#include "comm/CSetupProtokoll.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owner stub: keeps each progress value in order and concatenates the lines the protocol writes in
// file mode; writing never fails.
struct RecordingOwner : ProtocolOwner {
    std::vector<uint16_t> progress;
    std::string file;
    void Progress(uint16_t done) override { progress.push_back(done); }
    bool WriteFileLine(const std::string& line) override
    {
        file += line;
        return true;
    }
};

class CSetupProtokollTest : public CommFixture {
protected:
    CSetupProtokollTest()
    {
        // std::ref keeps the line calling this fixture's device, so changes a test makes to mem,
        // badCheck or silent reach the replies.
        line->responder = std::ref(device);
        // COM 3 selects port index 2, which maps to /dev/ttyACM0.
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 3);
        protocol.SetOwner(&owner);
    }

    void Connect()
    {
        ASSERT_TRUE(protocol.InitCommObject());
        // Drops anything written during init, so tests count only their own frames.
        line->writes.clear();
    }

    FakeDevice device;
    RecordingOwner owner;
    CSetupProtokoll protocol { services, Factory() };
};

TEST_F(CSetupProtokollTest, InitOpensComPortWithTheFixedLine)
{
    uint64_t before = clock.Slept();
    ASSERT_TRUE(protocol.InitCommObject());
    EXPECT_EQ(line->openedPath, "/dev/ttyACM0");
    EXPECT_EQ(line->line.baud, 9600);
    EXPECT_TRUE(line->dtr);
    EXPECT_FALSE(line->rts);
    // Init raises DTR, lowers RTS and waits 1000 ms on the fake clock.
    EXPECT_EQ(clock.Slept() - before, 1000u);
}

TEST_F(CSetupProtokollTest, InitRefusesComSettingsOutsideOneToNine)
{
    // 0 and 10 lie outside 1..9 and -1 stands for no COM key at all; each pass gets a fresh
    // profile and services so the fixture's setting of 3 does not apply.
    for (int com : { 0, 10, -1 }) {
        MemProfile fresh;
        if (com != -1)
            fresh.WriteInt(prof::kSecProtocol, prof::kKeyCom, com);
        CServices s { fresh, strings, ui, clock, "" };
        CSetupProtokoll p(s, Factory());
        ui.Clear();
        EXPECT_FALSE(p.InitCommObject()) << com;
        EXPECT_EQ(ui.LastText(), "[21309][21310][22197]\n[21296]") << com;
    }
}

TEST_F(CSetupProtokollTest, WireBytesOfReadAndVerifiedWrite)
{
    Connect();
    device.mem[5] = 0xBEEF;
    Bytes got;
    ASSERT_TRUE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    // Words travel low byte first: 0xBEEF comes back as EF BE.
    EXPECT_EQ(got, (Bytes { 0xEF, 0xBE }));
    ASSERT_TRUE(protocol.SendBlock("CWordObj", 5, { 0x34, 0x12 }));
    // One read frame, then the write frame and its verifying read. The check byte is the sum of
    // the first four: 2+5+0x34+0x12 = 0x4D, 1+5+0x34+0x12 = 0x4C.
    EXPECT_EQ(line->writes,
        (std::vector<Bytes> { { 1, 5, 0, 0, 6 }, { 2, 5, 0x34, 0x12, 0x4D }, { 1, 5, 0x34, 0x12, 0x4C } }));
    EXPECT_EQ(device.mem[5], 0x1234);
}

TEST_F(CSetupProtokollTest, EveryRequestStartsWithAnEmptyReceiveSideAndA20msPause)
{
    Connect();
    int discards = line->discards;
    uint64_t before = clock.Slept();
    Bytes got;
    ASSERT_TRUE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    // Exactly one discard of pending input per request.
    EXPECT_EQ(line->discards, discards + 1);
    // 20 ms pause and the 5 ms the reply takes on the line.
    EXPECT_EQ(clock.Slept() - before, 25u);
}

TEST_F(CSetupProtokollTest, BlockIsReadWordByWordInOrder)
{
    Connect();
    device.mem[9] = 0x2211;
    device.mem[10] = 0x4433;
    Bytes got;
    ASSERT_TRUE(protocol.ReceiveBlock("CReferenz", 9, 4, got));
    EXPECT_EQ(got, (Bytes { 0x11, 0x22, 0x33, 0x44 }));
    // Four bytes are two words, at 9 and 10, with one read frame each.
    EXPECT_EQ(line->writes, (std::vector<Bytes> { { 1, 9, 0, 0, 10 }, { 1, 10, 0, 0, 11 } }));
    // Progress reports the number of bytes done after each word.
    EXPECT_EQ(owner.progress, (std::vector<uint16_t> { 2, 4 }));
}

TEST_F(CSetupProtokollTest, WrongCheckByteIsRetriedUpToFourTimes)
{
    Connect();
    // Three bad replies, then a good one: the fourth attempt succeeds and nothing is shown.
    device.badCheck[5] = 3;
    Bytes got;
    EXPECT_TRUE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    EXPECT_EQ(line->writes.size(), 4u);
    EXPECT_TRUE(ui.Messages().empty());

    // Four failures: the word is given up and only the last one is shown.
    line->writes.clear();
    device.badCheck[5] = 4;
    EXPECT_FALSE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    EXPECT_EQ(line->writes.size(), 4u);
    EXPECT_EQ(Texts(), std::vector<std::string> { "[21489][21490]CWordObj\n[21505]" });
    EXPECT_EQ(ui.Messages().back().type, MB_OK | MB_ICONSTOP);
    // Showing the failure does not switch message display off for later calls.
    EXPECT_TRUE(protocol.GetShowMessages());
}

TEST_F(CSetupProtokollTest, RetryCounterRestartsAfterAGoodWord)
{
    Connect();
    device.badCheck[5] = 3;
    device.badCheck[6] = 3;
    Bytes got;
    EXPECT_TRUE(protocol.ReceiveBlock("CTeilData", 5, 4, got));
    // Each word gets its own four attempts: 4 frames for word 5 plus 4 for word 6; a counter
    // shared across the block would have run out.
    EXPECT_EQ(line->writes.size(), 8u);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CSetupProtokollTest, ReplyAndEchoChecksNameTheFault)
{
    struct Case {
        bool write;
        Bytes reply;
        const char* message;
    };
    // Each reply changes one field of the correct frame: for reads the function, address or check
    // byte; for write echoes the function, address, data or check byte. Each must produce its own
    // text after the context.
    const Case cases[] = {
        { false, { 2, 5, 0, 0, 7 }, "[21503]" },
        { false, { 1, 6, 0, 0, 7 }, "[21504]" },
        { false, { 1, 5, 0, 0, 7 }, "[21505]" },
        { true, { 1, 5, 0x34, 0x12, 0x4D }, "[21499]" },
        { true, { 2, 6, 0x34, 0x12, 0x4E }, "[21500]" },
        { true, { 2, 5, 0x35, 0x12, 0x4E }, "[21501]" },
        { true, { 2, 5, 0x34, 0x12, 0x4E }, "[21502]" },
    };
    Connect();
    for (const Case& c : cases) {
        ui.Clear();
        // Every attempt gets the same bad reply, so all four fail and only the final fault is
        // shown.
        line->responder = [&](const Bytes&) { return c.reply; };
        Bytes got;
        bool ok = c.write ? protocol.SendBlock("CWordObj", 5, { 0x34, 0x12 })
                          : protocol.ReceiveBlock("CWordObj", 5, 2, got);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Texts(), std::vector<std::string> { std::string("[21489][21490]CWordObj\n") + c.message });
    }
}

TEST_F(CSetupProtokollTest, VerifyReadWithOtherDataFailsTheWord)
{
    Connect();
    // Echoes every write but keeps its old value.
    line->responder = [&](const Bytes& req) {
        if (req[0] == 2)
            return req;
        return device(req);
    };
    device.mem[5] = 0x1111;
    EXPECT_FALSE(protocol.SendBlock("CWordObj", 5, { 0x34, 0x12 }));
    // Eight frames: four attempts, each a write and a verify read that returns 0x1111 instead of
    // 0x1234.
    EXPECT_EQ(line->writes.size(), 8u);
    EXPECT_EQ(Texts(), std::vector<std::string> { "[21489][21490]CWordObj\n[21528] 5 [21529]" });
}

TEST_F(CSetupProtokollTest, MissingTransmitterShowsTheShortReadOnce)
{
    Connect();
    device.silent = true;
    Bytes got;
    uint64_t before = clock.Slept();
    EXPECT_FALSE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    EXPECT_EQ(line->writes.size(), 4u);
    // The silence surfaces as the port's short-read message, 0 of 5 bytes, with the context, not
    // as a protocol fault text.
    EXPECT_EQ(Texts(), std::vector<std::string> { "[21309][21310]CWordObj\n[21304]0 [21302] 5 [21303]" });
    // Four attempts of 20 + 5 + 2505 ms (budget 2500 in steps of 15 ms).
    EXPECT_EQ(clock.Slept() - before, 4u * (20u + 5u + 167u * 15u));
}

// A write echo has 2000 ms: one arriving at 2000 ms is taken; a transmitter
// that reads but never echoes costs four attempts of 20 + 5 + 2010 ms.
TEST_F(CSetupProtokollTest, WriteEchoBudgetIsTwoSeconds)
{
    Connect();
    // Echo and verify reply both arrive 2000 ms late and are still accepted.
    line->replyDelay = 2000;
    EXPECT_TRUE(protocol.SendBlock("CWordObj", 5, { 0x34, 0x12 }));
    EXPECT_EQ(device.mem[5], 0x1234);

    line->replyDelay = 0;
    line->writes.clear();
    // Withholds replies to write frames only, so verify reads would still be answered.
    line->responder = [this](const Bytes& request) {
        return request.size() == 5 && request[0] == SetupFrame::kWrite ? Bytes {} : device(request);
    };
    uint64_t before = clock.Slept();
    EXPECT_FALSE(protocol.SendBlock("CWordObj", 5, { 0x78, 0x56 }));
    EXPECT_EQ(line->writes.size(), 4u);
    // 134 x 15 = 2010 is the first multiple of 15 ms not below 2000.
    EXPECT_EQ(clock.Slept() - before, 4u * (20u + 5u + 134u * 15u));
}

TEST_F(CSetupProtokollTest, QuickModeMakesOneAttemptOfAboutOneSecond)
{
    Connect();
    device.silent = true;
    protocol.SetQuickMode(true);
    Bytes got;
    uint64_t before = clock.Slept();
    EXPECT_FALSE(protocol.ReceiveBlock("CWordObj", 16, 2, got));
    EXPECT_EQ(line->writes.size(), 1u);
    // One attempt with a budget near one second: 67 x 15 = 1005 ms.
    EXPECT_EQ(clock.Slept() - before, 20u + 5u + 67u * 15u);

    // No progress for quick reads; writes still report theirs.
    device.silent = false;
    owner.progress.clear();
    ASSERT_TRUE(protocol.ReceiveBlock("CWordObj", 16, 2, got));
    EXPECT_TRUE(owner.progress.empty());
    ASSERT_TRUE(protocol.SendBlock("CWordObj", 16, { 1, 2 }));
    EXPECT_EQ(owner.progress, std::vector<uint16_t> { 2 });
}

TEST_F(CSetupProtokollTest, FileModeWritesKopfLinesAndNoFrames)
{
    // File mode opens no port, as the last two checks confirm.
    ASSERT_TRUE(protocol.InitFileObject());
    ASSERT_TRUE(protocol.SendBlock("CWordObj", 5, { 0x34, 0x12 }));
    // The write frame in hex, each byte followed by a space, after KOPF and ended by a newline.
    EXPECT_EQ(owner.file, "KOPF 02 05 34 12 4D \n");
    Bytes got { 9 };
    // A read in file mode succeeds without touching got or the file.
    EXPECT_TRUE(protocol.ReceiveBlock("CWordObj", 5, 2, got));
    EXPECT_EQ(got, Bytes { 9 });
    EXPECT_EQ(owner.file, "KOPF 02 05 34 12 4D \n");
    EXPECT_TRUE(line->writes.empty());
    EXPECT_TRUE(line->openedPath.empty());
}

} // namespace
