/*
 * Runs CSetupTransfer over a fake serial line answered by FakeDevice. The tests cancel a receive
 * or a send at a chosen progress report, follow the COM port search of CPortSuche, and check how a
 * received customer linearization table is rebuilt. CancellingInteraction records each percent and
 * requests a cancel exactly once, when the report count equals cancelAfter. The answer given
 * through Answer decides the outcome: IDNO lets the receive finish, IDYES ends it with false. The
 * fixture gives string ids a "[id]" text so that shown messages compare by id. Receive builds a
 * new protocol and transfer on each call and returns false if the port does not open.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "../comm/CommFixture.h"
#include "../comm/DefaultTransmitter.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CPortSuche.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKundLinData.h"
#include "model/CStdEinstData.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Asks to cancel once, after the given number of progress reports.
class CancellingInteraction : public RecordingInteraction {
public:
    void SetProgress(int percent) override
    {
        percents.push_back(percent);
        ++m_reports;
    }
    // std::exchange sets m_asked and returns its old value, so later polls at the same count
    // return false. The default cancelAfter of -1 never matches, because m_reports starts at 0 and
    // only grows.
    bool CancelRequested() override { return m_reports == cancelAfter && !std::exchange(m_asked, true); }

    int cancelAfter = -1;
    std::vector<int> percents;

private:
    int m_reports = 0;
    bool m_asked = false;
};

class TransferCancelTest : public CommFixture {
protected:
    TransferCancelTest()
    {
        for (unsigned id = 21290; id < 22200; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        FakeTexts(26500, 26505, "[", "]");
        LoadDefaultTransmitter(device);
        // std::ref makes the line call this fixture's device and not a copy, so the tests' edits
        // to device.mem reach the answers.
        line->responder = std::ref(device);
        profile.WriteInt("Setup-Protokoll", "COM", 1);
        doc.OnNewDocument();
    }

    bool Receive()
    {
        CSetupProtokoll protocol(services, Factory());
        if (!protocol.InitCommObject())
            return false;
        CSetupTransfer transfer(services, &doc.GetObjects(), &protocol);
        return transfer.Receive();
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> t;
        for (const auto& m : cui.Messages())
            t.push_back(m.text);
        return t;
    }

    CancellingInteraction cui;
    // cui is declared before services and services before doc, so each is built before it is used.
    CServices services { profile, strings, cui, clock, "" };
    FakeDevice device;
    OrSetup_482_Doc doc { services };
};

TEST_F(TransferCancelTest, CancelAnsweredNoContinues)
{
    // Cancelling at report 10 and answering no lets the receive finish: the tag comes from the
    // device, and the percents rise without falling to end at 100.
    cui.cancelAfter = 10;
    cui.Answer(IDNO);
    EXPECT_TRUE(Receive());
    EXPECT_EQ(Shown(), (std::vector<std::string> { "[22091]", "[22096]" }));
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "AB");
    ASSERT_FALSE(cui.percents.empty());
    EXPECT_EQ(cui.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(cui.percents.begin(), cui.percents.end()));
}

TEST_F(TransferCancelTest, CancelAnsweredYesEndsWithoutCompletionAndKeepsTheDocument)
{
    // Answering yes returns false and shows only the cancel question, and the document keeps the
    // tag set here.
    doc.GetKonfig()->SetTagNumber("MINE");
    cui.cancelAfter = 10;
    cui.Answer(IDYES);
    EXPECT_FALSE(Receive());
    EXPECT_EQ(Shown(), (std::vector<std::string> { "[22091]" }));
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "MINE");
}

// Ports that open: the search order from the configured port, wrapping once.
TEST_F(TransferCancelTest, PortSearchOrder)
{
    // com is the 1-based configured port, present lists the ports that open, and tried is the
    // expected order of attempts.
    struct Case {
        int com;
        std::vector<int> present;
        int found; // COM number, 0 for none
        std::vector<int> tried;
    };
    // E.g. {4, {2}} tries 4..9, wraps to 1 and stops at 2. The configured -1 starts at port 1.
    // With no port present, all nine are tried once from 5 and the search fails.
    const std::vector<Case> cases {
        { 4, { 2 }, 2, { 4, 5, 6, 7, 8, 9, 1, 2 } },
        { 4, { 3 }, 3, { 4, 5, 6, 7, 8, 9, 1, 2, 3 } },
        { -1, { 9 }, 9, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { 5, {}, 0, { 5, 6, 7, 8, 9, 1, 2, 3, 4 } },
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        // Single-digit port numbers let Open read N from the path's last character.
        for (int i = 1; i <= 9; ++i)
            profile.WriteString(
                "Setup-Protokoll", "Port" + std::to_string(i), "/dev/port" + std::to_string(i));
        // Each call makes a new Probe, but all of them append to the same tried vector.
        auto factory = [&]() -> std::unique_ptr<SerialBackend> {
            struct Probe : FakeSerialBackend {
                Probe(std::shared_ptr<FakeLine> l, const Case& c, std::vector<int>& t)
                    : FakeSerialBackend(std::move(l))
                    , c(c)
                    , t(t)
                {
                }
                bool Open(const std::string& path) override
                {
                    int n = path.back() - '0';
                    t.push_back(n);
                    return std::find(c.present.begin(), c.present.end(), n) != c.present.end();
                }
                const Case& c;
                std::vector<int>& t;
            };
            return std::make_unique<Probe>(line, c, tried);
        };
        CStdEinstData data;
        // The index is the COM number minus one.
        data.m_nPortIndex = c.com - 1;
        CPortSuche search(data, profile, factory);
        EXPECT_EQ(search.FindFirstPort(), c.found != 0) << c.com;
        if (c.found) {
            EXPECT_EQ(data.m_nPortIndex, c.found - 1);
        }
        EXPECT_EQ(tried, c.tried) << c.com;

        // Continuing the search comes back to its start.
        if (c.found) {
            // NextPort is called until it reports a wrap; calls stops the loops at 20 if it never
            // does. Since only the found port opens, the index comes back to it.
            bool wrapped = false;
            int calls = 0;
            while (!wrapped && calls < 20) {
                while (!search.NextPort(wrapped) && ++calls < 20) { }
                ++calls;
            }
            EXPECT_TRUE(wrapped);
            EXPECT_EQ(data.m_nPortIndex, c.found - 1);
        }
    }
}

} // namespace

// The customer table rebuilt from a received block whose table words are
// base + K (i - c), mirrored at 65520 for a falling output. c = 0.4 puts point 1
// above the range start (points 0..38 kept), c = 1 puts it on the start (points
// 1..39 moved down). Expected points worked by hand from the rebuild's formulas.
TEST_F(TransferCancelTest, ReceivedCustomerLinearizationRebuildsItsTable)
{
    struct Point {
        int i;
        float value, temperature;
    };
    const struct {
        const char* name;
        double k, c;
        std::vector<Point> points;
    } cases[] = {
        { "point 1 above the range start", 1640, 0.4,
            { { 0, 100.3949f, 0.0f }, { 1, 100.9873f, 1.5676f }, { 19, 118.7593f, 48.5941f },
                { 38, 138.1863f, 100.0f } } },
        { "point 1 on the range start", 1660, 1.0,
            { { 0, 100.9873f, 0.0f }, { 1, 101.9747f, 2.6444f }, { 19, 119.7467f, 50.2445f },
                { 38, 138.3234f, 100.0f } } },
    };
    for (const auto& c : cases) {
        for (bool falling : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (falling ? ", falling" : ", rising"));
            // Pt100 connection 0 with the customer linearization, 0..100 degC, 100..138.506 Ohm.
            device.mem[0] = static_cast<uint16_t>(0x0F00 | (falling ? 0x41 : 0x01));
            // 32-bit range values are split into low and high words: 100000 = 1·65536 + 34464 and
            // 138506 = 2·65536 + 7434.
            device.mem[3] = static_cast<uint16_t>(100000 & 0xFFFF);
            device.mem[4] = static_cast<uint16_t>(100000 >> 16);
            device.mem[5] = static_cast<uint16_t>(138506 & 0xFFFF);
            device.mem[6] = static_cast<uint16_t>(138506 >> 16);
            device.mem[17] = 0;
            device.mem[18] = 1000;
            const int base = falling ? 1962 : 785;
            // Rising, first case: i = 0 gives 785 + 1640·(-0.4) = 129 and i = 1 gives 785 + 984 =
            // 1769. Falling, i = 0: 1962 - 656 = 1306, stored as 65520 - 1306 = 64214.
            for (int i = 0; i < 40; ++i) {
                const double m = std::max(0.0, std::round(base + c.k * (i - c.c)));
                device.mem[19 + i] = static_cast<uint16_t>(falling ? 65520 - m : m);
            }
            ASSERT_TRUE(Receive());
            auto table = dynamic_cast<CKundLinData*>(doc.GetObjects().FindObject(CKundLinData::kClass));
            ASSERT_NE(table, nullptr);
            EXPECT_FLOAT_EQ(table->GetRangeStart(), 0.0f);
            EXPECT_FLOAT_EQ(table->GetRangeEnd(), 100.0f);
            for (const Point& p : c.points) {
                EXPECT_NEAR(table->GetValue(p.i), p.value, 2e-3) << p.i;
                EXPECT_NEAR(table->GetTemperature(p.i), p.temperature, 2e-3) << p.i;
            }
            // Index 39 must come back empty in both cases.
            EXPECT_EQ(table->GetValue(39), CKundLinData::kEmpty);
            EXPECT_EQ(table->GetTemperature(39), CKundLinData::kEmpty);
        }
    }
}

// A cancel at every point of a send: the transfer's record says what the
// transmitter holds, and the user is told so. Nothing written: only the cancel
// question; written in part: send again; written completely: the setup is in.
TEST_F(TransferCancelTest, SendCancelledAnywhereRecordsWhatTheTransmitterHolds)
{
    strings.Set(23003, "[23003]");
    strings.Set(23005, "[23005]");
    // Each call reloads the transmitter and sends a new document tagged ZZ with its own
    // interaction. It returns success and the number of progress reports, and fills shown and
    // written.
    auto send = [&](int cancelAfter, std::vector<std::string>& shown, DeviceWrite& written) {
        LoadDefaultTransmitter(device);
        CancellingInteraction ui;
        ui.cancelAfter = cancelAfter;
        ui.Answer(IDYES);
        CServices s { profile, strings, ui, clock, BuildProgramDir() };
        OrSetup_482_Doc sent { s };
        sent.OnNewDocument();
        EXPECT_TRUE(sent.GetKonfig()->SetTagNumber("ZZ"));
        CSetupProtokoll protocol(s, Factory());
        EXPECT_TRUE(protocol.InitCommObject());
        CSetupTransfer transfer(s, &sent.GetObjects(), &protocol);
        const bool ok = transfer.Send();
        written = transfer.GetDeviceWrite();
        shown.clear();
        for (const auto& m : ui.Messages())
            shown.push_back(m.text);
        return std::pair { ok, static_cast<int>(ui.percents.size()) };
    };
    LoadDefaultTransmitter(device);
    const std::vector<uint16_t> before(std::begin(device.mem), std::end(device.mem));
    std::vector<std::string> shown;
    DeviceWrite written {};
    // An uncancelled send gives the number of reports and the memory that a complete write leaves.
    const auto [sent, reports] = send(-1, shown, written);
    ASSERT_TRUE(sent);
    EXPECT_EQ(written, DeviceWrite::kComplete);
    const std::vector<uint16_t> after(std::begin(device.mem), std::end(device.mem));
    // The send must change the memory, or an untouched transmitter could not be told from a
    // complete write.
    ASSERT_NE(before, after);

    std::set<DeviceWrite> seen;
    // Cancels after each report in turn, answering yes, so every one of these sends returns false.
    for (int k = 1; k <= reports; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(send(k, shown, written).first);
        seen.insert(written);
        const std::vector<uint16_t> mem(std::begin(device.mem), std::end(device.mem));
        switch (written) {
        case DeviceWrite::kNothing:
            EXPECT_EQ(mem, before);
            EXPECT_EQ(shown, (std::vector<std::string> { "[22091]" }));
            break;
        case DeviceWrite::kIncomplete:
            EXPECT_EQ(shown, (std::vector<std::string> { "[22091]", "[23003]" }));
            break;
        case DeviceWrite::kComplete:
            EXPECT_EQ(mem, after);
            EXPECT_EQ(shown, (std::vector<std::string> { "[22091]", "[23005]" }));
            break;
        }
    }
    // Across all cancel points, each of the three write states must occur at least once.
    EXPECT_EQ(seen.size(), 3u);
}
