/*
 * Tests the online service procedures against FakeAccess, whose map starts with a default block
 * and one unit's calibration words. CAusgangsTrimm, CAusgangsSimulation and CGeraeteZustand are
 * called directly. CGeraeteService procedures instead yield ServiceRequest items, which Drive
 * answers through a callback and returns as the list of requests seen. The fixture's check lambda
 * reads deviceOk, so a test can make the device look gone between calls. The rule under test
 * throughout is that the words saved at Open or Start are written back on cancel, abort or
 * failure, and that words which could not be written back are reported by number.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeAccess.h"
#include "ProcedureDriver.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "online/CAusgangsSimulation.h"
#include "online/CAusgangsTrimm.h"
#include "online/CGeraeteService.h"
#include "online/CGeraeteZustand.h"

namespace {

using Kind = ServiceRequest::Kind;

struct ProcedureTest : ::testing::Test {
    ProcedureTest()
    {
        // Each id maps to its own number in brackets, so texts built from them can be told apart;
        // 22400 keeps a %s slot that NotRestoredText fills with the word list.
        for (unsigned id = 21690; id < 21750; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        for (unsigned id = 26500; id <= 26505; ++id)
            strings.Set(id, "[" + std::to_string(id) + "]");
        strings.Set(22400, "not restored: %s");
        // The default block's words and this unit's calibration.
        dev.mem = { { 0, 0x0005 }, { 1, 0x2444 }, { 2, 0x04A4 }, { 3, 0x84B7 }, { 4, 0x0001 }, { 5, 0x21AA },
            { 6, 0x0002 }, { 7, 0x0000 }, { 9, 40213 }, { 10, 0 }, { 11, 0x8839 }, { 12, 0x0001 },
            { 13, 2296 }, { 14, 23411 } };
    }

    // Returns the first request of the given kind, or nullptr when Drive saw none.
    static const ServiceRequest* Find(const std::vector<ServiceRequest>& seen, Kind kind)
    {
        auto it
            = std::find_if(seen.begin(), seen.end(), [&](const ServiceRequest& r) { return r.kind == kind; });
        return it == seen.end() ? nullptr : &*it;
    }

    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    FakeClock clock;
    CServices services { profile, strings, ui, clock, "/" };
    FakeAccess dev;
    bool deviceOk = true;
    // Tests set deviceOk to false to make the procedures' device check fail.
    DeviceCheck check = [this] { return deviceOk; };
};

TEST_F(ProcedureTest, TrimShowsPositionsRangesAndWritesTheWords)
{
    dev.mem[10] = 0x05FE; // t4 = -2, t20 = 5
    dev.mem[13] = 2296 - 20;
    dev.mem[14] = 23411 + 50;
    CAusgangsTrimm trim(dev, check);
    ASSERT_TRUE(trim.Open());
    // One trim step is 7.5 µA: t4 = -2 shows as -15 µA and t20 = 5 as 37.5 µA, so the 4 mA point
    // reads 3.985 mA and the 20 mA point 20.0375 mA.
    EXPECT_FLOAT_EQ(trim.TrimUa(CAusgangsTrimm::kTrim4), -15.0f);
    EXPECT_FLOAT_EQ(trim.TrimUa(CAusgangsTrimm::kTrim20), 37.5f);
    EXPECT_FLOAT_EQ(trim.Current4(), 3.985f);
    EXPECT_FLOAT_EQ(trim.Current20(), 20.0375f);
    // The shift range keeps both trims in bounds: -25 takes t4 from -2 to -27, and 122 takes t20
    // from 5 to 127.
    EXPECT_EQ(trim.GetRange(CAusgangsTrimm::kShift).lo, -25);
    EXPECT_EQ(trim.GetRange(CAusgangsTrimm::kShift).hi, 122);
    // The bases are the opened words minus ten counts per trim step: 2276 - 10 × (-2) = 2296 and
    // 23461 - 10 × 5 = 23411.
    EXPECT_EQ(trim.Base4(), 2296);
    EXPECT_EQ(trim.Base20(), 23411);

    // Displayed values and written words for a few positions (t4, t20, c).
    const struct {
        int t4, t20, c;
        float ua4, mA4, mA20;
        uint16_t w10, w13, w14;
    } cases[] = {
        { -2, 5, 3, -15.0f, 4.0075f, 20.06f, 0x0801, 2296 + 10, 23411 + 80 },
        { 0, 0, 0, 0.0f, 4.0f, 20.0f, 0x0000, 2296, 23411 },
        { -27, -127, 0, -202.5f, 3.7975f, 19.0475f, 0x81E5, 2296 - 270, 23411 - 1270 },
        { 127, 127, 0, 952.5f, 4.9525f, 20.9525f, 0x7F7F, 2296 + 1270, 23411 + 1270 },
        { 10, -20, -5, 75.0f, 4.0375f, 19.8125f, 0xE705, 2296 + 50, 23411 - 250 },
    };
    // The trims are set with the shift at 0, and then the shift is applied on top. In the first
    // case t4 + c = 1 and t20 + c = 8, so the currents are 4.0075 and 20.06 mA. Word 10 is 0x0801,
    // with t4 + c in the low byte and t20 + c in the high byte, and words 13 and 14 are their
    // bases plus 10 and 80. TrimUa still shows the trim alone, -15 µA.
    for (const auto& c : cases) {
        trim.SetPosition(CAusgangsTrimm::kShift, 0);
        trim.SetPosition(CAusgangsTrimm::kTrim4, c.t4);
        trim.SetPosition(CAusgangsTrimm::kTrim20, c.t20);
        trim.SetPosition(CAusgangsTrimm::kShift, c.c);
        EXPECT_EQ(trim.Position(CAusgangsTrimm::kShift), c.c) << c.t4 << " " << c.t20;
        EXPECT_FLOAT_EQ(trim.TrimUa(CAusgangsTrimm::kTrim4), c.ua4);
        EXPECT_FLOAT_EQ(trim.Current4(), c.mA4);
        EXPECT_FLOAT_EQ(trim.Current20(), c.mA20);
        EXPECT_EQ(trim.Word10(), c.w10);
        EXPECT_EQ(trim.Word13(), c.w13);
        EXPECT_EQ(trim.Word14(), c.w14);
    }

    // Moves stop at the range ends; the shift's range follows the trims.
    trim.SetPosition(CAusgangsTrimm::kShift, 0);
    trim.SetPosition(CAusgangsTrimm::kTrim4, 120);
    trim.Move(CAusgangsTrimm::kShift, 20);
    // With t4 at 120, a move of 20 stops at 7, where t4 + c reaches 127; the trim's own upper end
    // then drops to 127 - 7 = 120.
    EXPECT_EQ(trim.Position(CAusgangsTrimm::kShift), 7);
    EXPECT_EQ(trim.GetRange(CAusgangsTrimm::kTrim4).hi, 120);

    trim.SetPosition(CAusgangsTrimm::kShift, 0);
    trim.SetPosition(CAusgangsTrimm::kTrim4, -2);
    trim.SetPosition(CAusgangsTrimm::kTrim20, 5);
    trim.SetPosition(CAusgangsTrimm::kShift, 3);
    dev.log.clear();
    ASSERT_TRUE(trim.Apply());
    // The log holds decimal values: 2049 is 0x0801, 2306 is 2296 + 10 and 23491 is 23411 + 80, as
    // in the first case.
    EXPECT_EQ(dev.log, (std::vector<std::string> { "w10=2049", "w13=2306", "w14=23491" }));

    // Cancel after an apply: the opening values go back.
    std::vector<uint8_t> failed;
    ASSERT_TRUE(trim.Restore(failed));
    // Words 10, 13 and 14 get back the values read at Open, including the offsets set before Open.
    EXPECT_EQ(dev.mem[10], 0x05FE);
    EXPECT_EQ(dev.mem[13], 2276);
    EXPECT_EQ(dev.mem[14], 23461);
}

TEST_F(ProcedureTest, TrimRestoreNamesTheWordsTheLineRefused)
{
    CAusgangsTrimm trim(dev, check);
    ASSERT_TRUE(trim.Open());
    trim.SetPosition(CAusgangsTrimm::kTrim4, 4);
    ASSERT_TRUE(trim.Apply());
    // Writing word 13 fails from here on; Restore still writes words 10 and 14 and reports 13.
    dev.failWrite = { 13 };
    std::vector<uint8_t> failed;
    EXPECT_FALSE(trim.Restore(failed));
    EXPECT_EQ(failed, std::vector<uint8_t> { 13 });
    EXPECT_EQ(dev.mem[10], 0); // the others were still written
    EXPECT_EQ(dev.mem[14], 23411);
    EXPECT_EQ(CWortSicherung::NotRestoredText(services, failed), "not restored: 13");

    // With the device check failing, Restore lists all three words as not restored.
    deviceOk = false;
    failed.clear();
    EXPECT_FALSE(trim.Restore(failed));
    EXPECT_EQ(CWortSicherung::WordList(failed), "10, 13, 14");

    // Open fails when a word cannot be read, and Apply on a trim that never opened fails too.
    FakeAccess broken;
    broken.failRead = { 13 };
    CAusgangsTrimm unread(broken, check);
    EXPECT_FALSE(unread.Open());
    EXPECT_FALSE(unread.Apply());
}

TEST_F(ProcedureTest, SimulationCodesAndRestore)
{
    const struct {
        float mA;
        uint16_t code;
    } codes[] = { { 20.5f, 65520 }, { 3.8f, 0 }, { 4.0f, 785 }, { 12.0f, 32171 }, { 20.0f, 63558 } };
    // The expected codes lie on one line from 0 at 3.8 mA to 65520 at 20.5 mA; for example, 4 mA
    // gives 0.2 × 65520 / 16.7 ≈ 785.
    for (const auto& c : codes)
        EXPECT_EQ(CAusgangsSimulation::CurrentToCode(c.mA), c.code) << c.mA;

    dev.mem[7] = 1234;
    {
        CAusgangsSimulation sim(dev, check);
        ASSERT_EQ(sim.Start(), 0u);
        // Start sets bit 0x10 in word 0, turning 0x0005 into 0x0015.
        EXPECT_EQ(dev.mem[0], 0x0015);
        ASSERT_TRUE(sim.SetCurrent(12.0f));
        EXPECT_EQ(dev.mem[7], 32171);
        // Ending without Close (the program quits) restores as well.
    }
    // Leaving the block ran the destructor, which put back 0x0005 and 1234.
    EXPECT_EQ(dev.mem[0], 0x0005);
    EXPECT_EQ(dev.mem[7], 1234);

    // A failed switch puts back what it may have changed.
    dev.failWrite = { 0 };
    dev.log.clear();
    CAusgangsSimulation refused(dev, check);
    // When word 0 cannot be written, Start returns a nonzero text id, stays inactive and writes
    // the saved 1234 back to word 7 last.
    EXPECT_EQ(refused.Start(), 22036u);
    EXPECT_FALSE(refused.IsActive());
    EXPECT_EQ(dev.log.back(), "w7=1234");

    // A lost connection at the end: nothing written, both words named.
    dev.failWrite.clear();
    CAusgangsSimulation lost(dev, check);
    ASSERT_EQ(lost.Start(), 0u);
    deviceOk = false;
    // Once the check reports the device gone, SetCurrent fails.
    EXPECT_FALSE(lost.SetCurrent(4.0f));
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    EXPECT_FALSE(lost.Close(messages, failed));
    EXPECT_EQ(CWortSicherung::WordList(failed), "0, 7");
    deviceOk = true;
    dev.failWrite = { 7 };
    CAusgangsSimulation half(dev, check);
    ASSERT_EQ(half.Start(), 0u);
    messages.clear();
    failed.clear();
    // Only word 7 fails to go back: Close returns false with message 22038 and names word 7.
    EXPECT_FALSE(half.Close(messages, failed));
    EXPECT_EQ(messages, std::vector<unsigned> { 22038 });
    EXPECT_EQ(failed, std::vector<uint8_t> { 7 });
}

TEST_F(ProcedureTest, StateTextsFromTheTwoWords)
{
    const struct {
        uint16_t code, status;
        unsigned id;
    } cases[] = {
        { 100, 1600, 22132 },
        { 100, 1601, 22128 },
        { 39, 24799, 22129 },
        { 65481, 24799, 22131 },
        { 65480, 24799, 22128 },
        { 30000, 24800, 22132 },
    };
    // The cases sit on both sides of the boundaries the table tests: status 1600/1601 and
    // 24799/24800, code 65480/65481.
    for (const auto& c : cases)
        EXPECT_EQ(CGeraeteZustand::StateTextId(c.code, c.status), c.id) << c.code << " " << c.status;

    CGeraeteZustand state;
    dev.failRead = { 15 };
    // Start needs word 15; while that word is unreadable it does not start.
    EXPECT_FALSE(state.Start(dev));
    dev.failRead.clear();
    ASSERT_TRUE(state.Start(dev));
    dev.mem[64] = 30;
    dev.mem[68] = 12000;
    // OnTick reads words 64 and 68; the values 30 and 12000 give text 22129.
    EXPECT_EQ(state.OnTick(dev), CGeraeteZustand::Tick::Updated);
    EXPECT_EQ(state.GetTextId(), 22129u);
    dev.failRead = { 68 };
    // An unreadable word 68 keeps the last text, while an unreadable word 64 ends the polling.
    EXPECT_EQ(state.OnTick(dev), CGeraeteZustand::Tick::Kept);
    EXPECT_EQ(state.GetTextId(), 22129u);
    dev.failRead = { 64 };
    EXPECT_EQ(state.OnTick(dev), CGeraeteZustand::Tick::Ended);
}

TEST_F(ProcedureTest, OutputAdjustmentComputesTheNewWord)
{
    const struct {
        int point;
        double entered;
        uint16_t expected; // word after the procedure
        bool limitMessage;
    } cases[] = {
        { 0, 3.812, 2285, false }, { 0, 3.785, 2319, false },
        { 1, 23.0, 23411, true }, // 20275 is not above 21800: the old value goes back
    };
    for (const auto& c : cases) {
        CGeraeteService service(services, dev, check);
        ASSERT_TRUE(service.Open());
        int prompts = 0;
        // The first prompt gets the measured value for the case; any later prompt is confirmed
        // with the value the request offered.
        auto seen = Drive(service.AdjustOutput(c.point, true), [&](const ServiceRequest& r) {
            if (r.kind == Kind::Prompt && prompts++ == 0)
                return ServiceAnswer { IDOK, c.entered };
            return ServiceAnswer { IDOK, r.value };
        });
        // Point 0 adjusts word 13 and point 1 word 14.
        const uint8_t word = c.point ? 14 : 13;
        EXPECT_EQ(dev.mem[word], c.expected) << c.entered;
        EXPECT_EQ(Find(seen, Kind::Message) != nullptr, c.limitMessage) << c.entered;
        if (c.limitMessage)
            EXPECT_EQ(Find(seen, Kind::Message)->title, 21706u);
        else
            EXPECT_EQ(Find(seen, Kind::DeviationResult)->value, 0.0);
        // The configuration at words 0 to 7 is the point's service configuration until the dialog ends.
        EXPECT_EQ(dev.mem[0], c.point ? 0x0080 : 0x0085);
        std::vector<uint8_t> failed;
        // Finish(true) restores word 0 to 0x0005 and keeps the adjusted word; a following
        // Finish(false) still returns words 13 and 14 to their opening values.
        ASSERT_TRUE(service.Finish(true, failed));
        EXPECT_EQ(dev.mem[0], 0x0005);
        EXPECT_EQ(dev.mem[word], c.expected);
        ASSERT_TRUE(service.Finish(false, failed));
        EXPECT_EQ(dev.mem[13], 2296);
        EXPECT_EQ(dev.mem[14], 23411);
    }

    // The check variant only shows the deviation in per cent of 20.5 mA.
    CGeraeteService service(services, dev, check);
    ASSERT_TRUE(service.Open());
    auto seen = Drive(service.AdjustOutput(1, false), [](const ServiceRequest& r) {
        return r.kind == Kind::Prompt ? ServiceAnswer { IDOK, 20.4 } : ServiceAnswer {};
    });
    ASSERT_NE(Find(seen, Kind::CheckResult), nullptr);
    // The deviation of 20.4 from 20.5 mA is (20.4 - 20.5) / 20.5 × 100 ≈ -0.488, shown as -0.49,
    // and word 14 is not written.
    EXPECT_EQ(CGeraeteService::FormatFixed(Find(seen, Kind::CheckResult)->value, 2), "-0.49");
    EXPECT_EQ(dev.mem[14], 23411);
}

TEST_F(ProcedureTest, OutputAdjustmentAbortAndFailurePutTheOldWordBack)
{
    // The abort button at the first prompt: the start value does not stay.
    CGeraeteService service(services, dev, check);
    ASSERT_TRUE(service.Open());
    auto seen = Drive(service.AdjustOutput(0, true), [](const ServiceRequest&) {
        return ServiceAnswer { IDABORT, 0 };
    });
    // After the abort, word 13 keeps 2296 and no message appears.
    EXPECT_EQ(dev.mem[13], 2296);
    EXPECT_EQ(Find(seen, Kind::Message), nullptr);

    // The line fails after the start value was written: the old one goes back
    // where possible, and the failure message names what could not be.
    dev.failWrite.clear();
    bool first = true;
    seen = Drive(service.AdjustOutput(0, true), [&](const ServiceRequest& r) {
        if (r.kind == Kind::Prompt && first) {
            first = false;
            // The write failure is armed inside the first answer, so it only hits the writes that
            // follow. The 2300 left in word 13 is the value written before the prompt, because
            // writing 2296 back failed.
            dev.failWrite = { 13 };
            return ServiceAnswer { IDOK, 3.81 };
        }
        return ServiceAnswer {};
    });
    const ServiceRequest* m = Find(seen, Kind::Message);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->title, 21712u);
    EXPECT_NE(m->text1.find("not restored: 13"), std::string::npos) << m->text1;
    EXPECT_EQ(dev.mem[13], 2300);
    dev.failWrite.clear();
    std::vector<uint8_t> failed;
    // Once writes work again, Finish(false) puts the opening 2296 back.
    EXPECT_TRUE(service.Finish(false, failed));
    EXPECT_EQ(dev.mem[13], 2296);

    // Out of limits, and the old value cannot be written back: the limit
    // message, then the device error naming the word.
    CGeraeteService again(services, dev, check);
    ASSERT_TRUE(again.Open());
    bool prompted = false;
    seen = Drive(again.AdjustOutput(1, true), [&](const ServiceRequest& r) {
        if (r.kind == Kind::Prompt && !prompted) {
            prompted = true;
            dev.failWrite = { 14 };
            return ServiceAnswer { IDOK, 23.0 };
        }
        return ServiceAnswer {};
    });
    std::vector<const ServiceRequest*> messages;
    for (const ServiceRequest& r : seen)
        if (r.kind == Kind::Message)
            messages.push_back(&r);
    // Exactly two messages arrive, in order: the limit message 21706, then 21708 naming word 14.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->title, 21706u);
    EXPECT_EQ(messages[1]->title, 21708u);
    EXPECT_NE(messages[1]->text1.find("not restored: 14"), std::string::npos) << messages[1]->text1;
    dev.failWrite.clear();
}

TEST_F(ProcedureTest, InputCalibrationAgainstTheVoltageReference)
{
    CGeraeteService service(services, dev, check);
    ASSERT_TRUE(service.Open());
    // Ten readings of 101 mV, a 97 mV reading that is read again first, then
    // the check point 50 mV for the verification.
    std::vector<uint32_t> readings = { 97000 };
    readings.insert(readings.end(), 10, 101000);
    readings.insert(readings.end(), 10, 50000);
    std::size_t next = 0;
    // Each long read of word 64 returns the next reading; after the end of the list, the last
    // value repeats.
    dev.reading = [&] { return readings.at(std::min(next++, readings.size() - 1)); };
    std::vector<int> waits;
    auto seen = Drive(service.CalibrateInput(0, true), [&](const ServiceRequest& r) {
        if (r.kind == Kind::Wait)
            waits.push_back(r.ms);
        if (r.kind == Kind::Prompt || r.kind == Kind::Message)
            ADD_FAILURE() << r.text1;
        return ServiceAnswer {};
    });
    ASSERT_GE(waits.size(), 2u);
    // The procedure asks for a 200 ms wait first and a 500 ms wait second.
    EXPECT_EQ(waits[0], 200);
    EXPECT_EQ(waits[1], 500);
    // Words 11 and 12 hold one long value, low word first; the new calibration is 99010.
    EXPECT_EQ(dev.mem[11] | (dev.mem[12] << 16), 99010);
    const ServiceRequest* verify = Find(seen, Kind::VerifyResult);
    ASSERT_NE(verify, nullptr);
    // The 50 mV check point verifies with a deviation of 0.000.
    EXPECT_EQ(CGeraeteService::FormatFixed(verify->value, 3), "0.000");
    // Countdown titles in order: reference, then verification.
    std::vector<unsigned> countdowns;
    for (const auto& r : seen)
        if (r.kind == Kind::Countdown)
            countdowns.push_back(r.title);
    EXPECT_EQ(countdowns, (std::vector<unsigned> { 21723, 21728 }));

    // Cancel of the main dialog: the opening calibration goes back.
    std::vector<uint8_t> failed;
    ASSERT_TRUE(service.Finish(false, failed));
    // 0x8839 + 1 × 65536 = 100409, the calibration held in the fixture's words 11 and 12.
    EXPECT_EQ(dev.mem[11] | (dev.mem[12] << 16), 100409);
}

TEST_F(ProcedureTest, InputCalibrationOutOfToleranceOrAbortedKeepsTheOldWord)
{
    CGeraeteService service(services, dev, check);
    ASSERT_TRUE(service.Open());
    dev.reading = [] { return 412000u; }; // never accepted: sum 0, new 0, not valid
    auto seen
        = Drive(service.CalibrateInput(1, true), [](const ServiceRequest&) { return ServiceAnswer {}; });
    ASSERT_NE(Find(seen, Kind::Message), nullptr);
    EXPECT_EQ(Find(seen, Kind::Message)->title, 21727u);
    // 40213 is the fixture's word 9, so no new value stayed in the device.
    EXPECT_EQ(dev.mem[9], 40213);

    seen = Drive(service.CalibrateInput(1, true), [](const ServiceRequest& r) {
        // Aborting at the countdown ends without a message, and word 9 is unchanged.
        return ServiceAnswer { r.kind == Kind::Countdown ? IDABORT : IDOK, 0 };
    });
    EXPECT_EQ(Find(seen, Kind::Message), nullptr);
    EXPECT_EQ(dev.mem[9], 40213);

    // The reading fails in the middle: the old word goes back, then the failure message.
    int reads = 0;
    dev.reading = [&] {
        // FakeAccess checks failRead after calling reading, so arming word 64 inside the fourth
        // call makes that same read fail.
        if (++reads == 4)
            dev.failRead = { 64 };
        return 402000u;
    };
    seen = Drive(service.CalibrateInput(1, true), [](const ServiceRequest&) { return ServiceAnswer {}; });
    ASSERT_NE(Find(seen, Kind::Message), nullptr);
    EXPECT_EQ(Find(seen, Kind::Message)->title, 21733u);
    EXPECT_EQ(dev.mem[9], 40213);
}

TEST_F(ProcedureTest, WithoutBackupNothingIsWritten)
{
    // Word 3 cannot be read, so Open has no backup and fails.
    dev.failRead = { 3 };
    CGeraeteService service(services, dev, check);
    EXPECT_FALSE(service.Open());
    dev.log.clear();
    Drive(service.AdjustOutput(0, true), [](const ServiceRequest&) { return ServiceAnswer {}; });
    Drive(service.CalibrateInput(0, true), [](const ServiceRequest&) { return ServiceAnswer {}; });
    std::vector<uint8_t> failed;
    EXPECT_TRUE(service.Finish(false, failed));
    // No log entry starts with 'w', so no procedure wrote to the device.
    for (const auto& l : dev.log)
        EXPECT_NE(l[0], 'w') << l;
}

} // namespace
