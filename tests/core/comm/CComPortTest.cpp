/*
 * Drives CComPort against the fake line from CommFixture, checking port selection, opening, line
 * configuration, timed polling reads, error reporting and close. Each port is built with the
 * fixture's factory, so its backend acts on the one FakeLine that the test scripts and inspects.
 * Reads and sleeps run on the fixture's fake clock, so timing is asserted as exact sums of slept
 * milliseconds. Expected message texts are built from the fixture's numbered strings "[id]", plus
 * port names, context, modes and strerror causes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CommFixture.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"

namespace {

class CComPortTest : public CommFixture {
protected:
    // COM3 opened and configured at 9600 baud (1.0417 ms per byte).
    std::unique_ptr<CComPort> OpenPort()
    {
        auto port = std::make_unique<CComPort>(services, Factory()());
        // 10000/9600 is 1000 ms divided by 9600 baud, times ten bit times per byte for the
        // 9600,n,8,1 frame set below.
        port->SetMsPerByte(10000.0f / 9600.0f);
        // Index 2 is COM3, which the profile maps to /dev/ttyACM0 unless a Port3 entry is set.
        EXPECT_TRUE(port->SetPort(2));
        EXPECT_TRUE(port->Open());
        // EXPECT rather than ASSERT, so a failed step still returns the port and the calling test
        // goes on.
        EXPECT_TRUE(port->Configure("9600,n,8,1"));
        return port;
    }
    // A read frame for address 5: function 1, the address, two zero data bytes and a check byte
    // equal to the sum 1+5+0+0 = 6.
    const uint8_t req[5] = { 1, 5, 0, 0, 6 };
};

TEST_F(CComPortTest, PortIndexOutsideTheTableIsRefused)
{
    CComPort port(services, Factory()());
    // Both 9 and -1 are refused with the same stop message; the clear makes LastText refer to this
    // pass only.
    for (int bad : { 9, -1 }) {
        ui.Clear();
        EXPECT_FALSE(port.SetPort(bad));
        EXPECT_EQ(ui.LastText(), "[21309][21310][22197]\n[21296]");
        EXPECT_EQ(ui.Messages().back().type, MB_OK | MB_ICONSTOP);
    }
    // Index 0 is accepted and named COM1:, so port names are the index plus one.
    EXPECT_TRUE(port.SetPort(0));
    EXPECT_STREQ(CComPort::PortName(port.GetPort()), "COM1:");
}

TEST_F(CComPortTest, ComNumberMapsToTheConfiguredDevicePath)
{
    CComPort port(services, Factory()());
    port.SetPort(2);
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(line->openedPath, "/dev/ttyACM0");
    port.Close();

    // A Port3 entry in the protocol section replaces the default path for COM3, and the same port
    // object picks it up at its next Open after Close.
    profile.WriteString(prof::kSecProtocol, "Port3", "/tmp/k11sim-link");
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(line->openedPath, "/tmp/k11sim-link");
}

TEST_F(CComPortTest, OpenOfAHeldPortNamesThePortTheOperationAndTheCause)
{
    line->failOpen = true;
    CComPort port(services, Factory()());
    port.SetContext("CKonfigParamData");
    port.SetPort(2);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    // The text names the port and its device path and ends with the backend's errno text, EBUSY
    // from the fake Open.
    EXPECT_EQ(ui.LastText(),
        "[21309][21310][22197]\n[21297]COM3: (/dev/ttyACM0)\n[22192]" + std::string(std::strerror(EBUSY)));
}

TEST_F(CComPortTest, ConfigureSetsTheLineOrClosesThePort)
{
    auto port = OpenPort();
    EXPECT_EQ(line->line.baud, 9600);
    EXPECT_EQ(line->line.parity, 'n');
    EXPECT_EQ(line->line.dataBits, 8);
    EXPECT_EQ(line->line.stopBits, 1);

    // An unknown parity fails Configure, reports the port with the mode string and leaves the port
    // closed.
    EXPECT_FALSE(port->Configure("9600,x,8,1"));
    EXPECT_EQ(ui.LastText(), "[21309][21310][22197]\n[21299]COM3:9600,x,8,1");
    EXPECT_FALSE(port->IsOpen());

    // Each malformed mode needs a fresh OpenPort because a refused Configure closes the port.
    for (const char* mode : { "9600,\xE9,8,1", "9600,,8,1", "9600,n,9,1", "9600,n,8", "x,n,8,1" }) {
        port = OpenPort();
        EXPECT_FALSE(port->Configure(mode)) << mode;
        EXPECT_FALSE(port->IsOpen()) << mode;
    }
}

TEST_F(CComPortTest, ReadPollsOnTheFrameSchedule)
{
    auto port = OpenPort();
    // Write's third argument sets the reply budget of the following Read; 2500 ms is far beyond
    // the 35 ms this reply needs.
    ASSERT_TRUE(port->Write(req, 5, 2500));
    // The reply comes 30 ms after the first sleep of 5 ms: polls at 5, 20, 35.
    line->Arrive({ 1, 5, 0x34, 0x12, 0x4C }, 30);
    uint64_t before = clock.Slept();
    uint8_t buf[5];
    ASSERT_TRUE(port->Read(buf, 5));
    EXPECT_EQ(clock.Slept() - before, 5u + 15u + 15u);
    // Three reads match the three polls; the first two find nothing yet.
    EXPECT_EQ(line->reads, 3);
    EXPECT_EQ(buf[2], 0x34);
}

TEST_F(CComPortTest, ShortReadDeliversWhatCameAndReportsTheCounts)
{
    auto port = OpenPort();
    ASSERT_TRUE(port->Write(req, 5, 100));
    line->Arrive({ 1, 5, 7 });
    uint64_t before = clock.Slept();
    uint8_t buf[5] = {};
    // Only 3 of 5 bytes arrive within the 100 ms budget, so Read fails but still copies them into
    // buf and keeps none buffered.
    EXPECT_FALSE(port->Read(buf, 5));
    EXPECT_EQ(buf[2], 7);
    EXPECT_EQ(port->GetRxBuffered(), 0);
    // The message carries both counts, 3 received and 5 expected.
    EXPECT_EQ(ui.LastText(), "[21309][21310]\n[21304]3 [21302] 5 [21303]");
    // Only the polling sleeps count against the budget: 5 + 9 x 12 ms.
    EXPECT_EQ(clock.Slept() - before, 5u + 9u * 12u);
}

TEST_F(CComPortTest, SurplusBytesStayForTheNextRead)
{
    auto port = OpenPort();
    ASSERT_TRUE(port->Write(req, 5, 2500));
    // Seven bytes arrive at once; Read takes them all and keeps the surplus two for later.
    line->Arrive({ 1, 2, 3, 4, 5, 6, 7 });
    uint8_t buf[5];
    ASSERT_TRUE(port->Read(buf, 5));
    EXPECT_EQ(port->GetRxBuffered(), 2);
    line->Arrive({ 8, 9 });
    int reads = line->reads;
    // Served from the port's own buffer: the line is not read again, so 8 and 9 stay on the fake
    // line.
    ASSERT_TRUE(port->Read(buf, 2));
    EXPECT_EQ(buf[0], 6);
    EXPECT_EQ(buf[1], 7);
    EXPECT_EQ(line->reads, reads);
}

TEST_F(CComPortTest, LineErrorsFailTheReadSilentlyDeviceErrorsWithTheirCause)
{
    auto port = OpenPort();
    ASSERT_TRUE(port->Write(req, 5, 2500));
    line->Arrive({ 1, 5, 0, 0, 6 });
    // Set after the bytes are queued; TakeLineErrors hands the error to the port at its first poll
    // and clears it.
    line->lineErrors = CE_FRAME;
    uint8_t buf[5];
    EXPECT_FALSE(port->Read(buf, 5));
    EXPECT_EQ(port->GetCommError(), CE_FRAME);

    // An error in the first poll still fails the read when the rest of the
    // reply comes cleanly in a later poll.
    port->Flush(true);
    ASSERT_TRUE(port->Write(req, 5, 2500));
    line->Arrive({ 1, 5, 0 });
    line->Arrive({ 0, 6 }, 10);
    line->lineErrors = CE_OVERRUN;
    int reads = line->reads;
    EXPECT_FALSE(port->Read(buf, 5));
    EXPECT_EQ(port->GetCommError(), CE_OVERRUN);
    // Two polls: the first at 5 ms gets 1,5,0 with the overrun, the second at 20 ms gets the bytes
    // that arrived at 10 ms.
    EXPECT_EQ(line->reads - reads, 2);

    // A device that fails its reads is not polled until the budget is spent.
    port->Flush(true);
    line->failRead = true;
    uint64_t before = clock.Slept();
    EXPECT_FALSE(port->Read(buf, 5));
    // A failing device read ends Read after the first 5 ms sleep, with a single message carrying
    // EIO.
    EXPECT_EQ(clock.Slept() - before, 5u);
    EXPECT_EQ(Texts(),
        std::vector<std::string> { "[21309][21310]\n[22195]\n[22192]" + std::string(std::strerror(EIO)) });
}

// Unplugging mid-transfer: the read or write failure is what the user sees;
// the restore failure that follows at close is a consequence and stays quiet.
// Alone, it is shown.
TEST_F(CComPortTest, TheFirstFaultIsReportedNotTheRestoreFailure)
{
    const std::string io = std::strerror(EIO);
    struct Case {
        const char* name;
        std::function<void(CComPort&)> fault;
        std::vector<std::string> texts;
    } cases[] = {
        { "read fails",
            [&](CComPort& port) {
                ASSERT_TRUE(port.Write(req, 5, 2500));
                line->failRead = true;
                uint8_t buf[5];
                port.SetContext("CKonfigParamData");
                EXPECT_FALSE(port.Read(buf, 5));
            },
            { "[21309][21310]CKonfigParamData\n[22195]\n[22192]" + io } },
        { "write fails",
            [&](CComPort& port) {
                line->failWrite = true;
                port.SetContext("CEingangData");
                EXPECT_FALSE(port.Write(req, 5, 100));
            },
            { "[21309][21310]CEingangData\n[22196]\n[22192]" + io } },
        { "only the restore fails", [](CComPort&) {}, { "[21309][21310]\n[21301]\n[22192]" + io } },
    };
    // Each case starts with clean fault flags and messages; failRestore is set only around Close
    // so OpenPort and the next case are unaffected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        line->failRead = line->failWrite = false;
        auto port = OpenPort();
        c.fault(*port);
        line->failRestore = true;
        port->Close();
        line->failRestore = false;
        // Exactly one message per case: the fault's own with its context, or the restore failure
        // when nothing failed before.
        EXPECT_EQ(Texts(), c.texts);
    }
}

TEST_F(CComPortTest, CloseRestoresTheLineAndReportsAPortNotOpen)
{
    auto port = OpenPort();
    port->Close();
    EXPECT_TRUE(line->restored);
    EXPECT_FALSE(line->open);
    EXPECT_TRUE(ui.Messages().empty());
    // A second Close on a closed port is reported rather than ignored.
    port->Close();
    EXPECT_EQ(ui.LastText(), "[21309][21310]\n[21300]");

    port.reset();
    ui.Clear();
    port = OpenPort();
    line->failRestore = true;
    // Destroying an open port closes it and shows the restore failure, yet the line still ends
    // closed.
    port.reset();
    EXPECT_EQ(Texts(),
        std::vector<std::string> { "[21309][21310]\n[21301]\n[22192]" + std::string(std::strerror(EIO)) });
    EXPECT_FALSE(line->open);
}

TEST_F(CComPortTest, ModemLineFailuresAndSilentMode)
{
    auto port = OpenPort();
    line->failDTR = true;
    EXPECT_FALSE(port->SetDTR(true));
    EXPECT_EQ(ui.LastText(), "[21309][21310][22197]\n[21305]");
    EXPECT_FALSE(port->SetDTR(false));
    // Setting and clearing DTR fail with separate texts.
    EXPECT_EQ(ui.LastText(), "[21309][21310][22197]\n[21306]");

    ui.Clear();
    port->SetShowMessages(false);
    // SetShowMessages(false) hides the port's message boxes; the call still reports failure.
    EXPECT_FALSE(port->SetDTR(true));
    EXPECT_TRUE(ui.Messages().empty());

    // In automation the port's message box stays hidden.
    port->SetShowMessages(true);
    ui.SetSilent(true);
    EXPECT_FALSE(port->SetDTR(true));
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
