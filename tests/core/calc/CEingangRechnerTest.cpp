/*
 * Tests CEingangRechner, which computes an input setup on a working copy of a CKonfigParamData
 * block. LoadFromObject takes the document's block. ComputeSetup fills the range, front-end bytes,
 * low-range flag, cold-junction word and the 40-word table, and may show messages. StoreToObject
 * writes the copy back. The helpers read fixed offsets of the block in little-endian order;
 * offsets 6 and 10 hold the range start and end.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "CalcTestEnv.h"
#include "base/ProfileKeys.h"
#include "calc/CEingangRechner.h"

namespace {

using FrontEnd = std::array<uint8_t, 4>;

// Assembles four bytes with the low byte first, so 99511 is stored at off as 0xB7, 0x84, 0x01,
// 0x00.
int32_t Long(const CKonfigParamData& k, std::size_t off)
{
    const auto& b = k.GetBlock();
    return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16
        | uint32_t(b[off + 3]) << 24);
}

// Reads bytes 14 and 15, low first, as a signed word; SetColdJunctionVoltage(1.234) stores 1234
// there.
int16_t ColdJunctionWord(const CKonfigParamData& k)
{
    const auto& b = k.GetBlock();
    return static_cast<int16_t>(b[14] | b[15] << 8);
}

// Bytes 2 to 5, compared as one unit.
FrontEnd FrontEndBytes(const CKonfigParamData& k)
{
    const auto& b = k.GetBlock();
    return { b[2], b[3], b[4], b[5] };
}

// Input settings as the input dialog would store them (check flag off for the range).
void Configure(CKonfigParamData& k, bool resistance, int connection, int index, double start, double end,
    bool falling = false)
{
    k.SetInputClass(resistance ? 1 : 0);
    k.SetConnection(connection);
    // The sensor index is set with the check flag on and the range with it off. An ASSERT failure
    // here only returns from Configure, and the calling test goes on.
    k.SetCheckFlag(1);
    ASSERT_TRUE(k.SetSensorIndex(index));
    k.SetCheckFlag(0);
    k.SetRangeStart(start);
    k.SetRangeEnd(end);
    k.SetFallingOutput(falling ? 1 : 0);
}

std::string Lines(std::initializer_list<const char*> texts)
{
    // Joins the texts with newlines between them and none at the end, so they compare equal to one
    // multi-line message.
    std::string out;
    for (const char* t : texts)
        out += (out.empty() ? "" : "\n") + std::string(t);
    return out;
}

} // namespace

TEST(EingangRechner, DefaultBlockReproducesItsDeviceValues)
{
    CalcTestEnv env;
    CKonfigParamData doc;
    CEingangRechner calc(doc, env.services);
    // The table record is known only after LoadFromObject; the default block gives record 1.
    calc.LoadFromObject();
    ASSERT_EQ(calc.GetTableRecord(), 1);
    ASSERT_TRUE(calc.ComputeSetup(calc.GetTableRecord(), nullptr));
    const CKonfigParamData& w = calc.GetWorkingCopy();
    EXPECT_EQ(Long(w, 6), 99511);
    EXPECT_EQ(Long(w, 10), 139690);
    EXPECT_TRUE(w.IsLowRange());
    EXPECT_EQ(FrontEndBytes(w), (FrontEnd { 0x44, 0x24, 0xA4, 0x04 }));
    // A new setup holds what its own computation yields: computing it changes no byte.
    EXPECT_EQ(w.GetBlock(), CKonfigParamData::DefaultBlock());
    // The words of the device's documented default table.
    const auto table = w.GetTable();
    // Index and word pairs; the table runs from 0 at index 0 to 65520 at index 39.
    const std::pair<int, int> documented[] = { { 0, 0 }, { 1, 1655 }, { 2, 3311 }, { 3, 4968 }, { 4, 6626 },
        { 37, 62109 }, { 38, 63815 }, { 39, 65520 } };
    for (auto [i, word] : documented)
        EXPECT_EQ(table[i], word) << i;
    EXPECT_TRUE(env.ui.Messages().empty());

    // The document's object changes only through StoreToObject.
    doc.GetBlock()[38] = 0x55;
    EXPECT_EQ(doc.GetBlock()[38], 0x55);
    ASSERT_TRUE(calc.StoreToObject());
    EXPECT_EQ(doc.GetBlock(), w.GetBlock());
}

TEST(EingangRechner, TableRecordAndScale)
{
    // For resistance inputs the sensor index picks a record and a value scale. For thermocouples,
    // index i gives record i + 4 up to index 12, and index 13 gives 0.
    const int resistance[] = { 1, 2, 1, 1, 3, 3, 3, 0 };
    const int scale[] = { 1, 1, 5, 10, 1, 5, 10, 1 };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CEingangRechner::TableRecord(true, i), resistance[i]) << i;
        EXPECT_EQ(CEingangRechner::ValueScale(true, i), scale[i]) << i;
    }
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(CEingangRechner::TableRecord(false, i), i + 4) << i;
    EXPECT_EQ(CEingangRechner::TableRecord(false, 13), 0);

    CalcTestEnv env;
    CKonfigParamData doc;
    // With byte 1 at 0x0F the record is 0 whatever the sensor index.
    doc.GetBlock()[1] = 0x0F; // customer linearization
    CEingangRechner calc(doc, env.services);
    calc.LoadFromObject();
    EXPECT_EQ(calc.GetTableRecord(), 0);
}

TEST(EingangRechner, ComputationCases)
{
    const FrontEnd tc { 0x50, 0x90, 0xB0, 0x10 };
    const char* kal3 = "!! Achtung !!\nFür Geräte mit PT500/PT1000 darf kein KAL3-Setupfile angelegt werden!";
    // The gain-overflow cases expect this as a second message: four lines, as the environment
    // renders those texts.
    const std::string gain = Lines({ "T21922", "T21924", "T21925", "T21926" });
    struct Case {
        const char* name;
        std::function<void(CKonfigParamData&)> setup;
        float coldJunction; // the dialog's cold-junction temperature
        bool ok;
        int32_t start, end; // input range, milli-Ohm or micro-Volt
        int lowRange;
        FrontEnd frontEnd;
        std::vector<std::string> messages;
    } cases[] = {
        { "Pt1000 above 430 Ohm, reference factor 1.01",
            [](CKonfigParamData& k) {
                Configure(k, true, 0, 3, 0, 250);
                // Bytes 18 and 19 hold this word with the low byte first.
                k.GetBlock()[18] = 40602 & 0xFF; // 1.01 x 40200
                k.GetBlock()[19] = 40602 >> 8;
            },
            0, true, 995249, 1983840, 0, { 0x40, 0x20, 0xA0, 0x00 }, { kal3 } },
        { "Pt1000 above 430 Ohm, falling output",
            [](CKonfigParamData& k) { Configure(k, true, 0, 3, 0, 250, true); }, 0, true, 967094, 1947305, 0,
            { 0x40, 0x20, 0xA0, 0x00 }, { kal3 } },
        { "Pt1000 connection 1 above 430 Ohm", [](CKonfigParamData& k) { Configure(k, true, 1, 3, 0, 100); },
            0, true, 992703, 1393443, 0, { 0x40, 0x20, 0xA0, 0x60 }, { kal3 } },
        { "Pt100 connection 1 below 430 Ohm", [](CKonfigParamData& k) { Configure(k, true, 1, 0, 0, 100); },
            0, true, 99511, 139690, 1, { 0x44, 0x24, 0xA4, 0x64 }, {} },
        { "Pt100 connection 2 below 430 Ohm", [](CKonfigParamData& k) { Configure(k, true, 2, 0, 0, 100); },
            0, true, 99597, 139812, 1, { 0x44, 0x44, 0xA4, 0x64 }, {} },
        { "Pt1000 connection 2 above 430 Ohm", [](CKonfigParamData& k) { Configure(k, true, 2, 3, 0, 100); },
            0, true, 996012, 1398167, 0, { 0x40, 0x40, 0xA0, 0x60 }, {} },
        { "type K, internal cold junction", [](CKonfigParamData& k) { Configure(k, false, 0, 4, 0, 1000); },
            0, true, -489, 42489, 0, tc, {} },
        { "type K, external cold junction at 25 degC",
            [](CKonfigParamData& k) {
                Configure(k, false, 0, 4, 0, 1000);
                k.SetExternalColdJunction(1);
            },
            25, true, -489, 42489, 0, tc, {} },
        { "gain overflow, rising", [](CKonfigParamData& k) { Configure(k, true, 0, 3, -200, 850); }, 0, false,
            0, 0, 0, { 0x40, 0x20, 0xA0, 0x00 }, { kal3, gain } },
        { "gain overflow, falling", [](CKonfigParamData& k) { Configure(k, true, 0, 3, -200, 850, true); }, 0,
            false, 0, 0, 0, { 0x40, 0x20, 0xA0, 0x00 }, { kal3, gain } },
    };
    for (const Case& c : cases) {
        CalcTestEnv env;
        // A fresh environment per case, so messages and profile entries do not carry over.
        env.profile.WriteInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 1);
        CKonfigParamData doc;
        c.setup(doc);
        CEingangRechner calc(doc, env.services);
        calc.LoadFromObject();
        // Set between LoadFromObject and ComputeSetup; only the external cold-junction case uses a
        // value other than 0.
        calc.m_fVergleich = c.coldJunction;
        EXPECT_EQ(calc.ComputeSetup(calc.GetTableRecord(), nullptr), c.ok) << c.name;
        // No case here fails on the sensor table; the refused cases fail on the gain overflow.
        EXPECT_FALSE(calc.IsSensorTableFailure()) << c.name;
        const CKonfigParamData& w = calc.GetWorkingCopy();
        std::vector<std::string> shown;
        for (const auto& m : env.ui.Messages()) {
            shown.push_back(m.text);
            EXPECT_EQ(m.type, unsigned(MB_OK)) << c.name;
        }
        EXPECT_EQ(shown, c.messages) << c.name;
        EXPECT_EQ(w.IsLowRange(), c.lowRange == 1) << c.name;
        EXPECT_EQ(FrontEndBytes(w), c.frontEnd) << c.name;
        // A refused computation is checked only for its messages, range flag and front-end bytes.
        if (!c.ok)
            continue;
        EXPECT_NEAR(Long(w, 6), c.start, 1) << c.name;
        EXPECT_NEAR(Long(w, 10), c.end, 1) << c.name;
        const auto table = w.GetTable();
        const bool falling = w.IsFallingOutput();
        // Rising tables run from 0 to 65520 and falling ones the other way. Either way they must
        // be strictly monotonic over all 40 words.
        EXPECT_EQ(table[0], falling ? 65520 : 0) << c.name;
        EXPECT_EQ(table[39], falling ? 0 : 65520) << c.name;
        for (int i = 0; i + 1 < 40; ++i)
            EXPECT_TRUE(falling ? table[i + 1] < table[i] : table[i + 1] > table[i]) << c.name << " " << i;
    }
}

// The falling table is the rising one mirrored: 65520 - q(i) over the same
// nodes when the extensions are swapped; here the same range computed both ways.
TEST(EingangRechner, FallingOutputMirrorsTheTable)
{
    CalcTestEnv env;
    CKonfigParamData rising, falling;
    Configure(rising, true, 0, 0, 0, 100);
    Configure(falling, true, 0, 0, 0, 100, true);
    CEingangRechner a(rising, env.services), b(falling, env.services);
    a.LoadFromObject();
    b.LoadFromObject();
    ASSERT_TRUE(a.ComputeSetup(1, nullptr));
    ASSERT_TRUE(b.ComputeSetup(1, nullptr));
    // 3.125 % of the span below the start: Pt100 at -3.125 degC.
    EXPECT_NEAR(Long(b.GetWorkingCopy(), 6), 98778, 1);
    // Over the 100 degC span the falling nodes reach 3.125 % below the start and 1.25 % above the
    // end, while the rising ones start 1.25 % below: the two extensions are swapped.
    EXPECT_NEAR(b.GetLinearisation().GetFirstNodeTemperature(), -3.125, 0.001);
    EXPECT_NEAR(b.GetLinearisation().GetLastNodeTemperature(), 101.25, 0.001);
    EXPECT_NEAR(a.GetLinearisation().GetFirstNodeTemperature(), -1.25, 0.001);
}

TEST(EingangRechner, ExternalColdJunctionOutOfRangeKeepsTheOldWord)
{
    CalcTestEnv env;
    CKonfigParamData doc;
    Configure(doc, false, 0, 4, 0, 1000);
    doc.SetExternalColdJunction(1);
    doc.SetColdJunctionVoltage(1.234);
    ASSERT_EQ(ColdJunctionWord(doc), 1234);
    CEingangRechner calc(doc, env.services);
    calc.LoadFromObject();
    // At 85 degC the word keeps 1234 and the computation still succeeds; at 25 degC it becomes
    // 1000.
    calc.m_fVergleich = 85.0f;
    ASSERT_TRUE(calc.ComputeSetup(calc.GetTableRecord(), nullptr));
    EXPECT_EQ(ColdJunctionWord(calc.GetWorkingCopy()), 1234);

    calc.m_fVergleich = 25.0f;
    ASSERT_TRUE(calc.ComputeSetup(calc.GetTableRecord(), nullptr));
    EXPECT_EQ(ColdJunctionWord(calc.GetWorkingCopy()), 1000);

    // Internal cold junction: the type's constant.
    CKonfigParamData internal;
    Configure(internal, false, 0, 4, 0, 1000);
    CEingangRechner calc2(internal, env.services);
    calc2.LoadFromObject();
    ASSERT_TRUE(calc2.ComputeSetup(calc2.GetTableRecord(), nullptr));
    EXPECT_EQ(ColdJunctionWord(calc2.GetWorkingCopy()), 1059);
}

TEST(EingangRechner, UnusableSensorRecordStopsWithMessage)
{
    CalcTestEnv env;
    // Silent mode still records the message, so it can be counted.
    env.ui.SetSilent(true);
    CKonfigParamData doc;
    Configure(doc, false, 0, 10, 0, 1000); // MoRe5-MoRe41
    CEingangRechner calc(doc, env.services);
    calc.LoadFromObject();
    EXPECT_FALSE(calc.ComputeSetup(calc.GetTableRecord(), nullptr));
    EXPECT_TRUE(calc.IsSensorTableFailure());
    ASSERT_EQ(env.ui.Messages().size(), 1u);
    EXPECT_EQ(env.ui.LastText(), "read " + env.services.programDir + "senstab.tab: 22");

    env.ui.Clear();
    // This is changed on the shared services after the first calculator was built, so the second
    // one looks in a directory that does not exist.
    env.services.programDir = "/nonexistent-k11/";
    CEingangRechner missing(doc, env.services);
    missing.LoadFromObject();
    // Record 4 belongs to thermocouple index 0, unlike the unusable record above; the message
    // shows the failure comes from opening the file.
    EXPECT_FALSE(missing.ComputeSetup(4, nullptr));
    EXPECT_TRUE(missing.IsSensorTableFailure());
    EXPECT_EQ(env.ui.LastText(), "open /nonexistent-k11/senstab.tab: 2");
}
