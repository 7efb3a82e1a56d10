/*
 * Runs the protocol layer in this process against a k11sim child on a pseudo-terminal. It uses
 * CSetupProtokoll with the termios backend and the system clock. StartSim starts the simulator,
 * points COM1 of an in-memory profile at its link, and fills the string table so that every
 * message reads back as bracketed ids. Connect builds a protocol over the shared services and
 * returns it only if InitCommObject succeeds. Tests that inspect the simulator's memory image or
 * frame log first release the protocol and then stop the simulator, because both are read from
 * files the simulator writes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <fstream>
#include <sstream>

#include "SimProcess.h"
#include "WaitUntil.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CReferenz.h"
#include "model/CTagNrKopf.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// The protocol against k11sim on COM1, with the real clock and the termios port.
class SerialSimTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> args = {})
    {
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, std::move(args)));
        // kKeyCom selects COM1, and "Port1" holds the path that COM1 opens.
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
        for (unsigned id = 21296; id <= 21310; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        // Messages and the objects' display names.
        for (unsigned id : { 21811u, 22064u, 22192u, 22195u, 22196u, 22197u, 26500u, 26501u, 26502u, 26503u,
                 26504u, 26505u })
            strings.Set(id, "[" + std::to_string(id) + "]");
        // These two texts take a %s, and 24613 joins two values with a slash. The busy message in
        // APortAlreadyHeldIsRefused is built from them.
        for (unsigned id : { 24608u, 24609u })
            strings.Set(id, "[" + std::to_string(id) + "]%s");
        strings.Set(24613, "%s/%s");
    }

    // A failed open returns nullptr, so tests can assert both a successful connection and a
    // refused one.
    std::unique_ptr<CSetupProtokoll> Connect()
    {
        auto p = std::make_unique<CSetupProtokoll>(services, TermiosSerialBackend::Factory());
        return p->InitCommObject() ? std::move(p) : nullptr;
    }

    // Word values of the simulator's memory image after it stopped.
    std::vector<unsigned> MemoryAfterStop()
    {
        // Stop must report a clean exit, because the memory image is written on the way out.
        EXPECT_TRUE(sim.Stop());
        return sim.Memory();
    }

    // Each matching line counts once, however often the text appears in it.
    int LogCount(const std::string& what)
    {
        std::ifstream in(sim.LogFile());
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(what) != std::string::npos;
        return n;
    }

    SimProcess sim;
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    SystemClock clock;
    CServices services { profile, strings, ui, clock, "" };
};

TEST_F(SerialSimTest, WordsAndLongsRoundTrip)
{
    StartSim();
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    {
        // access holds a raw pointer to the protocol, so it lives in an inner scope that ends
        // before protocol.reset().
        CWertZugriff access(protocol.get());
        uint16_t w = 0;
        ASSERT_TRUE(access.ReadWord(18, w));
        EXPECT_EQ(w, 1000);
        ASSERT_TRUE(access.WriteWord(15, 0xFFF6));
        // The long is stored low word first. 0x00018A92 puts 0x8A92 at word 11 and 0x0001 at word
        // 12, which the memory image confirms below.
        ASSERT_TRUE(access.WriteLong(11, 0x00018A92));
        uint32_t l = 0;
        ASSERT_TRUE(access.ReadLong(11, l));
        EXPECT_EQ(l, 0x00018A92u);
    }
    protocol.reset();
    auto mem = MemoryAfterStop();
    EXPECT_EQ(mem[15], 0xFFF6u);
    EXPECT_EQ(mem[11], 0x8A92u);
    EXPECT_EQ(mem[12], 0x0001u);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SerialSimTest, WholeObjectsRoundTrip)
{
    StartSim();
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    CGeraeteKonfig konfig;
    // The fields are cleared before each receive so that the expected values can only have come
    // from the device.
    konfig.SetCode(0);
    ASSERT_TRUE(protocol->ReceiveObject(&konfig));
    EXPECT_EQ(konfig.GetCode(), 0x8801);

    CKonfigParamData block;
    block.GetBlock()[0] = 0;
    ASSERT_TRUE(protocol->ReceiveObject(&block));
    EXPECT_EQ(block.GetBlock()[0], 0x05);
    EXPECT_EQ(block.GetTagNumber(), "??");
    EXPECT_EQ(block.GetRangeEnd(), 100.0);

    CReferenz ref;
    ASSERT_TRUE(protocol->ReceiveObject(&ref));
    EXPECT_EQ(ref.m_nRef1, 40213u);
    // The changed values are sent, then read back into a fresh object, so the check proves they
    // were stored on the device.
    ref.m_nRef2 = 99876;
    ref.m_nRef4 = 23399;
    ASSERT_TRUE(protocol->SendObject(&ref));
    CReferenz back;
    ASSERT_TRUE(protocol->ReceiveObject(&back));
    EXPECT_EQ(back.m_nRef2, 99876u);
    EXPECT_EQ(back.m_nRef4, 23399);

    // The tag header only ever reads its window.
    CTagNrKopf tag;
    tag.SetReadEnable(true);
    ASSERT_TRUE(protocol->ReceiveObject(&tag));
    EXPECT_EQ(tag.GetTag(), "??        ");
    // Sending the tag header must fail without showing any message.
    EXPECT_FALSE(protocol->SendObject(&tag));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SerialSimTest, BadCheckBytesAreRetried)
{
    // The counts below show how the retries work. Word 9 gets three bad replies and then a good
    // one, so its request is received 4 times and the read succeeds. Word 10 gets four bad replies
    // in a row, so all 4 attempts fail. That gives 3 + 4 = 7 wrong check bytes in the log.
    StartSim({ "--bad-check", "9:3", "--bad-check", "10:4" });
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    {
        CWertZugriff access(protocol.get());
        uint16_t w = 0;
        EXPECT_TRUE(access.ReadWord(9, w));
        EXPECT_EQ(w, 40213);
        EXPECT_FALSE(access.ReadWord(10, w));
    }
    protocol.reset();
    sim.Stop();
    EXPECT_EQ(LogCount("rx 01 09 00 00 0A"), 4);
    EXPECT_EQ(LogCount("rx 01 0A 00 00 0B"), 4);
    EXPECT_EQ(LogCount("wrong check byte"), 7);
}

TEST_F(SerialSimTest, APortAlreadyHeldIsRefused)
{
    StartSim();
    auto first = Connect();
    ASSERT_TRUE(first);
    EXPECT_FALSE(Connect());
    // "belegt", naming the holder of the lock: here this process itself.
    std::string self;
    // /proc/self/comm holds this process's name. The expected holder is therefore this test binary
    // and its own pid.
    std::getline(std::ifstream("/proc/self/comm"), self);
    EXPECT_EQ(ui.LastText(),
        "[21309][21310][22197]\n[24608]COM1: (" + sim.Link() + ")\n[24609]" + self + "/"
            + std::to_string(::getpid()));

    // Once closed, the port opens again, and again.
    first.reset();
    // Three connections in a row, each able to read, show that closing releases both the lock and
    // the exclusive mode.
    for (int i = 0; i < 3; ++i) {
        auto next = Connect();
        ASSERT_TRUE(next) << i;
        CWertZugriff access(next.get());
        uint16_t w = 0;
        EXPECT_TRUE(access.ReadWord(16, w));
        EXPECT_EQ(w, 0x0188);
    }
}

TEST_F(SerialSimTest, CloseRestoresTheLineSettings)
{
    StartSim();
    int fd = ::open(sim.Link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios before {};
    ASSERT_EQ(::tcgetattr(fd, &before), 0);
    // The line is first set to 4800 baud with echo, canonical mode and parity. before is then read
    // back, so the comparison uses what the driver actually kept.
    cfsetispeed(&before, B4800);
    cfsetospeed(&before, B4800);
    before.c_lflag |= ECHO | ICANON;
    before.c_cflag |= PARENB;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(fd, &before), 0);
    ::close(fd);

    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    // This second descriptor on the terminal stays open across protocol.reset(), so it can observe
    // the settings both during the session and after it.
    fd = ::open(sim.Pty().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios during {};
    ::tcgetattr(fd, &during);
    EXPECT_EQ(cfgetospeed(&during), B9600);
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
    protocol.reset();

    termios after {};
    ASSERT_EQ(::tcgetattr(fd, &after), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&after), B4800);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(SerialSimTest, SimulationModeDrivesTheOutputCode)
{
    StartSim({ "--temp", "50" });
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    CWertZugriff access(protocol.get());
    uint16_t code = 0, status = 0;
    // The expected code is 785 + 0.5 × 62774 = 32172, with a tolerance of 800.
    ASSERT_TRUE(access.ReadWord(64, code));
    // 50 degrees in 0..100: about half way between 3.8 and 20.5 mA.
    EXPECT_NEAR(code, 785 + 0.5 * 62774, 800);
    ASSERT_TRUE(access.ReadWord(68, status));
    EXPECT_GT(status, 1600);
    EXPECT_LT(status, 24800);

    // After these two writes, word 64 reads back exactly the value written to word 7.
    ASSERT_TRUE(access.WriteWord(7, 32171));
    ASSERT_TRUE(access.WriteWord(0, 0x0015));
    ASSERT_TRUE(access.ReadWord(64, code));
    EXPECT_EQ(code, 32171);
}

TEST_F(SerialSimTest, TransmitterReportsTheRefusalBit)
{
    StartSim({ "--refuse" });
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
    CWertZugriff access(protocol.get());
    uint16_t w = 0;
    ASSERT_TRUE(access.ReadWord(0, w));
    // With --refuse, bit 0x2000 of word 0 must be set.
    EXPECT_EQ(w & 0x2000, 0x2000);
}

// A client killed while it holds the port leaves the terminal in exclusive
// mode (the simulator keeps it open, so the last close never comes); the
// simulator clears the mode once the advisory lock shows no living owner.
TEST_F(SerialSimTest, ExclusiveModeOfAKilledClientIsCleared)
{
    StartSim();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child opens the port through the backend and then pauses, so it holds the port until
        // it is killed. One byte on the pipe tells the parent whether the open succeeded.
        TermiosSerialBackend port;
        char ok = port.Open(sim.Link()) ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(ok, 1);

    // This returns -1 when the open or the ioctl fails, so only a successful look yields 0 or 1.
    auto exclusive = [&] {
        int fd = ::open(sim.Link().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int state = -1;
        if (fd >= 0) {
            ::ioctl(fd, TIOCGEXCL, &state);
            ::close(fd);
        }
        return state;
    };
    // While the client lives, the mode stays over several of the simulator's
    // checks (one per 200 ms at least; only root gets through to look).
    EXPECT_FALSE(WaitUntil([&] { return exclusive() != 1; }, std::chrono::milliseconds(600)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // After SIGKILL the mode must drop to 0, and then a new connection must open the port again.
    EXPECT_TRUE(WaitUntil([&] { return exclusive() == 0; }));
    auto protocol = Connect();
    ASSERT_TRUE(protocol);
}

} // namespace
