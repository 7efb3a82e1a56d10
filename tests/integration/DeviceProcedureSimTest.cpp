/*
 * Runs the output trim, output simulation and device service procedures against a started
 * simulator and checks three things: the request frames each procedure sent, read back from the
 * simulator's frame log; the current its log reports; and its words 0 to 63 compared with those of
 * a simulator that never ran a procedure. Connect must come before Frames, Addresses and
 * Configuration, because it sets the log position and creates the access object the procedures
 * use. Configuration releases that access, so each test calls Connect again before a further
 * procedure.
 */
#include <algorithm>
#include <cstdlib>

#include "ProcedureDriver.h"
#include "TransferFixture.h"
#include "comm/CWertZugriff.h"
#include "online/CAusgangsSimulation.h"
#include "online/CAusgangsTrimm.h"
#include "online/CGeraeteService.h"

namespace {

using Kind = ServiceRequest::Kind;

// The trim, simulation and service procedures against k11sim: the frames they
// send and what the simulated transmitter holds afterwards.
class DeviceProcedureSimTest : public TransferFixture {
protected:
    // One logged request as Frames reads it: function 1 is treated as a read and 2 as a write,
    // address is the word, and value is the 16-bit word from bytes 2 and 3.
    struct Frame {
        int function;
        int address;
        unsigned value;
    };

    // Connects and notes where the procedure's frames begin in the log.
    void Connect(std::vector<std::string> args = {})
    {
        StartSim(std::move(args));
        ASSERT_TRUE(connection.Connect(1));
        access = std::make_unique<CWertZugriff>(connection.GetProtocol());
        // Frames logged while connecting are counted here, so Frames starts after them.
        first = ReceivedFrames().size();
    }

    // The procedure's frames without the device checks (a read of word 0
    // followed by one of word 16), the protocol's read-back after each write,
    // and the measured words (64 on).
    std::vector<Frame> Frames()
    {
        std::vector<Frame> all;
        auto lines = ReceivedFrames();
        for (std::size_t i = first; i < lines.size(); ++i) {
            unsigned b[5] = {};
            // Each log line holds hex bytes: function, address, value low byte, value high byte
            // and a fifth that is read but not used; fields that are missing stay 0.
            std::sscanf(lines[i].c_str(), "%x %x %x %x %x", &b[0], &b[1], &b[2], &b[3], &b[4]);
            // Example: "02 07 AB 7D 00" becomes function 2, address 7, value 0x7DAB.
            all.push_back({ static_cast<int>(b[0]), static_cast<int>(b[1]), b[2] | (b[3] << 8) });
        }
        std::vector<Frame> out;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // A read of word 0 directly followed by a read of word 16 is one device check, and
            // both frames are dropped.
            if (all[i].function == 1 && all[i].address == 0 && i + 1 < all.size() && all[i + 1].function == 1
                && all[i + 1].address == 16) {
                ++i;
                continue;
            }
            // Words from 64 on are left out, but a write to such a word still has its read-back
            // skipped below.
            if (all[i].address < 64)
                out.push_back(all[i]);
            // A read of the same word right after a write is the read-back: from write 7, read 7,
            // read 0 only write 7 and read 0 remain.
            if (all[i].function == 2 && i + 1 < all.size() && all[i + 1].function == 1
                && all[i + 1].address == all[i].address)
                ++i;
        }
        return out;
    }
    std::vector<int> Addresses(int function)
    {
        std::vector<int> out;
        // Keeps the addresses of the cleaned frames with this function, in log order.
        for (const Frame& f : Frames())
            if (f.function == function)
                out.push_back(f.address);
        return out;
    }

    // The current the simulated output drives after the last write, as an ammeter shows it.
    double Ammeter()
    {
        std::ifstream in(sim.LogFile());
        std::string line, last;
        while (std::getline(in, line)) {
            // Keeps the text after the last "(output " marker in the simulator log; atof reads its
            // leading number and gives 0.0 if no marker was found.
            auto pos = line.find("(output ");
            if (pos != std::string::npos)
                last = line.substr(pos + 8);
        }
        return std::atof(last.c_str());
    }

    // Words 0 to 63 of the simulated transmitter (the measured words above change on their own).
    std::vector<unsigned> Configuration()
    {
        // The value access is dropped before the memory is read, so any later procedure needs a
        // new Connect.
        access.reset();
        auto mem = MemoryAfterStop();
        mem.resize(64);
        return mem;
    }
    static std::vector<unsigned> Baseline(std::vector<std::string> args = {})
    {
        // A separate simulator started with the same arguments and stopped at once gives the
        // reference words before any procedure ran.
        SimProcess fresh;
        EXPECT_TRUE(fresh.Start(K11_BIN_DIR, std::move(args)));
        EXPECT_TRUE(fresh.Stop());
        auto mem = fresh.Memory();
        mem.resize(64);
        return mem;
    }

    // Procedures call this to run the connection's device check.
    DeviceCheck check = [this] { return connection.CheckDevice(); };
    std::unique_ptr<CWertZugriff> access;
    std::size_t first = 0;
};

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST_F(DeviceProcedureSimTest, TrimAndSimulationFramesForEachEnding)
{
    const auto base = Baseline();
    // Each ending needs its own connection, since Configuration at the end of an iteration drops
    // the access.
    for (bool cancel : { false, true }) {
        Connect();
        CAusgangsTrimm trim(*access, check);
        ASSERT_TRUE(trim.Open());
        trim.SetPosition(CAusgangsTrimm::kTrim4, 3);
        trim.SetPosition(CAusgangsTrimm::kShift, -1);
        ASSERT_TRUE(trim.Apply());
        std::vector<uint8_t> failed;
        if (cancel) {
            // Restore writes the three trimmed words again, which is why the cancel ending lists
            // each write twice while the reads of words 10, 13 and 14 appear only once.
            ASSERT_TRUE(trim.Restore(failed));
        }
        EXPECT_EQ(Addresses(1), (std::vector<int> { 10, 13, 14 }));
        EXPECT_EQ(Addresses(2),
            cancel ? (std::vector<int> { 10, 13, 14, 10, 13, 14 }) : (std::vector<int> { 10, 13, 14 }));
        auto mem = Configuration();
        auto expected = base;
        if (!cancel) {
            expected[10] = 0xFF02; // t4 + c = 2, t20 + c = -1
            // Trim 4 mA = 3 with shift -1 moves word 13 up by 20 and word 14 down by 10 from the
            // baseline.
            expected[13] = base[13] + 20;
            expected[14] = base[14] - 10;
        }
        EXPECT_EQ(mem, expected) << "cancel " << cancel;
    }

    Connect();
    {
        CAusgangsSimulation simulation(*access, check);
        ASSERT_EQ(simulation.Start(), 0u);
        ASSERT_TRUE(simulation.SetCurrent(12.0f));
        EXPECT_NEAR(Ammeter(), 12.0, 0.005);
        std::vector<unsigned> messages;
        std::vector<uint8_t> failed;
        ASSERT_TRUE(simulation.Close(messages, failed));
    }
    std::vector<unsigned> writes;
    for (const Frame& f : Frames())
        if (f.function == 2)
            writes.push_back(static_cast<unsigned>(f.address) << 16 | f.value);
    // Each write is packed as address << 16 | value: word 0 gets 0x15, word 7 gets 0x7DAB (32171)
    // for 12 mA, then word 0 goes back to 0x0005 and word 7 to 0.
    EXPECT_EQ(writes, (std::vector<unsigned> { 0x00000015, 0x00077DAB, 0x00000005, 0x00070000 }));
    EXPECT_EQ(Addresses(1), (std::vector<int> { 7, 0 }));
    // Every word written during the simulation is back at its baseline value after Close.
    EXPECT_EQ(Configuration(), base);
}

TEST_F(DeviceProcedureSimTest, ServiceFramesForEachEnding)
{
    // The same error arguments go to the baseline simulator, so both start from identical words.
    const std::vector<std::string> args = { "--output-error", "12", "--input-error", "0.5" };
    const auto base = Baseline(args);
    const struct {
        const char* name;
        bool input;
        bool cancel;
        uint8_t changed; // word the OK ending keeps changed
    } cases[] = {
        { "output 3.8 mA, OK", false, false, 13 },
        { "output 3.8 mA, Cancel", false, true, 13 },
        { "input 402 Ohm, OK", true, false, 9 },
        { "input 402 Ohm, Cancel", true, true, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connect(args);
        CGeraeteService service(services, *access, check);
        ASSERT_TRUE(service.Open());
        ServiceTask task = c.input ? service.CalibrateInput(1, true) : service.AdjustOutput(0, true);
        auto seen = Drive(std::move(task), [&](const ServiceRequest& r) {
            if (r.kind == Kind::Message) {
                ADD_FAILURE() << r.text1;
            }
            // Every request is answered OK, and a prompt gets the ammeter reading as its measured
            // value; any message request fails the case.
            return ServiceAnswer { IDOK, r.kind == Kind::Prompt ? Ammeter() : 0.0 };
        });
        std::vector<uint8_t> failed;
        ASSERT_TRUE(service.Finish(!c.cancel, failed));

        // Reads: words 9 to 14, then words 0 to 7, then the adjusted word once more.
        EXPECT_EQ(Addresses(1), Join({ Range(9, 14), Range(0, 7), { c.input ? 9 : 13 } }));
        const std::vector<int> procedure = Join({ Range(0, 7), { c.changed, c.changed } });
        // Cancel writes words 9 to 14 back after rewriting words 0 to 7; OK leaves that last
        // write-back out.
        EXPECT_EQ(Addresses(2),
            c.cancel ? Join({ procedure, Range(0, 7), Range(9, 14) }) : Join({ procedure, Range(0, 7) }));
        auto mem = Configuration();
        if (!c.cancel) {
            // The new calibration corrects the simulated error.
            EXPECT_NE(mem[c.changed], base[c.changed]);
            // Worked values: 40213 / 1.005 ≈ 40013 for the input word and 2296 − 12 × 1.25 = 2281
            // for the output word; the tolerance of 2 allows for rounding.
            const double expected = c.input ? 40213 / 1.005 : 2296 - 12 * 1.25;
            EXPECT_NEAR(mem[c.changed], expected, 2);
            // The changed word is set to its baseline, so the comparison below still covers every
            // other word.
            mem[c.changed] = base[c.changed];
        }
        EXPECT_EQ(mem, base);
    }
}

TEST_F(DeviceProcedureSimTest, LineFaultDuringTheSimulation)
{
    const auto base = Baseline();
    Connect();
    {
        CAusgangsSimulation simulation(*access, check);
        ASSERT_EQ(simulation.Start(), 0u);
        // While the simulator is silent SetCurrent fails; once the line is back, Close still
        // leaves the words at their baseline.
        ASSERT_TRUE(sim.ToggleSilent());
        EXPECT_FALSE(simulation.SetCurrent(20.0f));
        ASSERT_TRUE(sim.ToggleSilent());
        std::vector<unsigned> messages;
        std::vector<uint8_t> failed;
        EXPECT_TRUE(simulation.Close(messages, failed));
    }
    EXPECT_EQ(Configuration(), base);

    // The line stays down: nothing can be restored, and the words are named.
    strings.Set(22400, "not restored: %s");
    Connect();
    CAusgangsSimulation simulation(*access, check);
    ASSERT_EQ(simulation.Start(), 0u);
    ASSERT_TRUE(sim.ToggleSilent());
    std::vector<unsigned> messages;
    std::vector<uint8_t> failed;
    // The line is left silent, so Close fails and reports words 0 and 7 in failed, which the text
    // below lists.
    EXPECT_FALSE(simulation.Close(messages, failed));
    EXPECT_EQ(CWortSicherung::NotRestoredText(services, failed), "not restored: 0, 7");
}

TEST_F(DeviceProcedureSimTest, LineFaultDuringTheInputCalibration)
{
    const auto base = Baseline();
    Connect();
    CGeraeteService service(services, *access, check);
    ASSERT_TRUE(service.Open());
    int statusLines = 0;
    auto seen = Drive(service.CalibrateInput(0, true), [&](const ServiceRequest& r) {
        // The line goes quiet after the third sample and comes back before the write-back.
        if ((r.kind == Kind::Status && ++statusLines == 4) || r.kind == Kind::StatusClose) {
            EXPECT_TRUE(sim.ToggleSilent());
        }
        return ServiceAnswer {};
    });
    auto m = std::find_if(
        seen.begin(), seen.end(), [](const ServiceRequest& r) { return r.kind == Kind::Message; });
    // The interruption must show up as a message request among those the driver passed on.
    ASSERT_NE(m, seen.end());
    EXPECT_EQ(m->title, 21733u);
    EXPECT_EQ(m->text1, "[21732]"); // the old calibration went back: no words named
    std::vector<uint8_t> failed;
    // Finish without keeping the new calibration; the words must then equal the baseline.
    ASSERT_TRUE(service.Finish(false, failed));
    EXPECT_EQ(Configuration(), base);
}

} // namespace
