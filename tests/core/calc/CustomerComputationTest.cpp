/*
 * Tests the customer linearization. CEingangRechner checks the customer table's range and span
 * against the selected input, and on success takes the table's range as the measuring range.
 * Failures are reported through recorded messages. Further tests cover an editor table passed in
 * place of the document's, an empty table, and CSetupBerechnung's checks before sending and
 * recomputes that store only on success. The chart built by CKennlinie is also checked. Each test
 * builds a Document, selects the customer input with SelectCustomer and fills the table with
 * FillTable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CalcTestEnv.h"
#include "calc/CEingangRechner.h"
#include "calc/CKennlinie.h"
#include "calc/CKundLinTabelle.h"
#include "calc/CSetupBerechnung.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CObjContainer.h"

namespace {

using Points = std::vector<std::pair<float, float>>; // value, temperature

void FillTable(CKundLinData& t, const Points& points)
{
    // Defaults are set first, so rows past the given points stay as a fresh table has them, and an
    // empty list leaves only defaults.
    t.SetDefaults();
    for (std::size_t i = 0; i < points.size(); ++i) {
        t.SetValue(static_cast<int>(i), points[i].first);
        t.SetTemperature(static_cast<int>(i), points[i].second);
    }
    if (!points.empty()) {
        t.SetRangeStart(points.front().second);
        t.SetRangeEnd(points.back().second);
    }
}

// The class is 1 for resistance and 0 for voltage. A failing ASSERT here returns only from this
// helper, so the calling test goes on.
void SelectCustomer(CKonfigParamData& k, bool resistance)
{
    k.SetInputClass(resistance ? 1 : 0);
    k.SetCheckFlag(1);
    ASSERT_TRUE(k.SetSensorIndex(resistance ? 7 : 13));
    k.SetCheckFlag(0);
}

// A document's two objects in their container.
struct Document {
    MemProfile profile;
    // profile is declared first and so is built before the container that takes it.
    CObjContainer objects { profile };
    CKonfigParamData* konfig;
    CKundLinData* table;

    Document()
    {
        // dynamic_cast yields nullptr if AddObject returns an object of another type.
        konfig = dynamic_cast<CKonfigParamData*>(objects.AddObject(CKonfigParamData::kClass));
        table = dynamic_cast<CKundLinData*>(objects.AddObject(CKundLinData::kClass));
    }
};

const Points kPt100Like = { { 18.52f, -200 }, { 100.0f, 0 }, { 138.51f, 100 }, { 175.86f, 200 } };

} // namespace

TEST(CustomerComputation, Cases)
{
    const std::string span = "T21913\nT21914\nT21915\nT21916";
    const std::string noTable = "T21890\nT21891";
    auto range = [](const char* limits, const char* unit) {
        // The message for a value outside the allowed input range shows the limits and the text
        // for the unit.
        return "T21909\nT21910\nT21906 " + std::string(limits) + " " + unit + "\nT21911\nT21912";
    };
    // Each case gives the input kind, the table points, whether ComputeSetup succeeds and the
    // exact messages shown; spans of 3 mV and 5 Ohm are refused, as is a single point.
    struct Case {
        const char* name;
        bool resistance;
        Points points;
        bool ok;
        std::vector<std::string> messages;
    } cases[] = {
        { "resistance 15..200 Ohm", true, { { 15, -200 }, { 100, 0 }, { 200, 300 } }, false,
            { range("18..430", "T21907") } },
        { "resistance 50..1000 Ohm", true, { { 50, 0 }, { 1000, 250 } }, false,
            { range("80..2000", "T21907") } },
        { "voltage from -20 mV", false, { { -20, -300 }, { 0, 0 }, { 10, 200 } }, false,
            { range("-10..100", "T21908") } },
        { "voltage span below 5 mV", false, { { 0, 0 }, { 1, 50 }, { 3, 100 } }, false, { span } },
        { "resistance span below 10 Ohm", true, { { 100, 0 }, { 105, 10 } }, false, { span } },
        { "resistance like Pt100", true, kPt100Like, true, {} },
        { "voltage 0..20 mV", false, { { 0, 0 }, { 8, 200 }, { 20, 400 } }, true, {} },
        { "single point", true, { { 100, 0 } }, false, { noTable } },
    };
    for (const Case& c : cases) {
        CalcTestEnv env;
        Document doc;
        SelectCustomer(*doc.konfig, c.resistance);
        // A non-zero offset lets the passing cases show that it is reset to 0.
        doc.konfig->SetOffset(2.0);
        FillTable(*doc.table, c.points);
        CEingangRechner calc(*doc.konfig, env.services);
        calc.LoadFromObject();
        ASSERT_EQ(calc.GetTableRecord(), 0) << c.name;
        // With nullptr, the computation reads the table from the document's objects.
        EXPECT_EQ(calc.ComputeSetup(0, nullptr), c.ok) << c.name;
        std::vector<std::string> shown;
        for (const auto& m : env.ui.Messages())
            shown.push_back(m.text);
        EXPECT_EQ(shown, c.messages) << c.name;
        if (!c.ok)
            continue;
        // The table's range becomes the measuring range, the offset is dropped.
        const CKonfigParamData& w = calc.GetWorkingCopy();
        EXPECT_NEAR(w.GetRangeStart(), c.points.front().second, 1e-9) << c.name;
        EXPECT_NEAR(w.GetRangeEnd(), c.points.back().second, 1e-9) << c.name;
        EXPECT_EQ(w.GetOffset(), 0.0) << c.name;
        EXPECT_EQ(calc.m_fAnfang, c.points.front().second) << c.name;
        const auto table = w.GetTable();
        // Both passing cases produce 0 in the first of the 40 table words and 65520 in the last.
        EXPECT_EQ(table[0], 0) << c.name;
        EXPECT_EQ(table[39], 65520) << c.name;
    }
}

TEST(CustomerComputation, PassedTableAndExtrapolation)
{
    CalcTestEnv env;
    Document doc;
    SelectCustomer(*doc.konfig, true);
    FillTable(*doc.table, { { 10, 0 }, { 20, 10 } });
    CKundLinData editorTable;
    FillTable(editorTable, kPt100Like);
    CEingangRechner calc(*doc.konfig, env.services);
    calc.LoadFromObject();
    // The passed editor table is used instead of the document's 10 to 20 Ohm table.
    ASSERT_TRUE(calc.ComputeSetup(0, &editorTable));
    // -200 - 1.25 % of 400 degC = -205 degC, along the first segment of the editor's table.
    const double p = 18.52f + (-5.0) * (100.0f - 18.52f) / 200.0;
    EXPECT_EQ(calc.GetWorkingCopy().GetInputRangeStart(), std::floor(p * 1000 + 0.5));
    EXPECT_TRUE(calc.GetWorkingCopy().IsLowRange());
}

TEST(CustomerComputation, EmptyTableChangesNothing)
{
    CalcTestEnv env;
    Document doc;
    SelectCustomer(*doc.konfig, true);
    // The block is copied so the test can show that an empty table leaves it unchanged, even
    // though ComputeSetup reports success.
    const auto before = doc.konfig->GetBlock();
    CEingangRechner calc(*doc.konfig, env.services);
    calc.LoadFromObject();
    EXPECT_TRUE(calc.ComputeSetup(0, nullptr));
    EXPECT_EQ(calc.GetWorkingCopy().GetBlock(), before);
    EXPECT_EQ(env.ui.LastText(), "T21890\nT21891");
}

TEST(SetupBerechnung, SendChecksTheCustomerTable)
{
    CalcTestEnv env;
    env.ui.SetSilent(true); // the refusal is the program's message box
    Document doc;
    // A document without the customer input passes. Once the customer input is selected with its
    // empty table, both the check and the send are refused.
    EXPECT_TRUE(CSetupBerechnung::CheckCustomerTable(env.services, doc.objects));
    SelectCustomer(*doc.konfig, true);
    EXPECT_FALSE(CSetupBerechnung::CheckCustomerTable(env.services, doc.objects));
    EXPECT_FALSE(CSetupBerechnung::RecomputeForSend(env.services, doc.objects));
    EXPECT_TRUE(env.ui.Messages().empty());

    env.ui.SetSilent(false);
    // Without silence the refusal shows as a single OK box that joins three texts.
    EXPECT_FALSE(CSetupBerechnung::RecomputeForSend(env.services, doc.objects));
    ASSERT_EQ(env.ui.Messages().size(), 1u);
    EXPECT_EQ(env.ui.LastText(), "T21623T21624T21625");
    EXPECT_EQ(env.ui.Messages()[0].type, unsigned(MB_OK));

    FillTable(*doc.table, kPt100Like);
    env.ui.Clear();
    // With a usable table the send succeeds without messages and writes the table's start, -200,
    // back to the document.
    EXPECT_TRUE(CSetupBerechnung::RecomputeForSend(env.services, doc.objects));
    EXPECT_TRUE(env.ui.Messages().empty());
    EXPECT_EQ(doc.konfig->GetRangeStart(), -200.0);
}

TEST(SetupBerechnung, StoresOnlyOnSuccess)
{
    CalcTestEnv env;
    Document doc;
    // The spoiled bytes are rewritten from the settings, giving the values below rather than the
    // zeros.
    doc.konfig->GetBlock()[38 + 2] = 0x00; // spoil a table word
    doc.konfig->GetBlock()[6] = 0x00; // and the input range start
    ASSERT_TRUE(CSetupBerechnung::RecomputeForSend(env.services, doc.objects));
    EXPECT_EQ(doc.konfig->GetInputRangeStart(), 99511);
    EXPECT_NEAR(doc.konfig->GetTable()[1], 1655, 1);

    // Gain overflow: the document keeps its block.
    doc.konfig->SetCheckFlag(1);
    doc.konfig->SetSensorIndex(3);
    doc.konfig->SetCheckFlag(0);
    doc.konfig->SetRangeStart(-200);
    doc.konfig->SetRangeEnd(850);
    const auto before = doc.konfig->GetBlock();
    // The refused computation leaves the document's block byte for byte as it was.
    EXPECT_FALSE(CSetupBerechnung::RecomputeForSend(env.services, doc.objects));
    EXPECT_EQ(doc.konfig->GetBlock(), before);
}

TEST(SetupBerechnung, EditsRecomputeOnlyTheCustomerLinearization)
{
    CalcTestEnv env;
    Document doc;
    // For a non-customer input RecomputeCustomer changes nothing, not even the spoiled byte.
    doc.konfig->GetBlock()[40] = 0x00;
    const auto standard = doc.konfig->GetBlock();
    EXPECT_TRUE(CSetupBerechnung::RecomputeCustomer(env.services, doc.objects));
    EXPECT_EQ(doc.konfig->GetBlock(), standard);

    SelectCustomer(*doc.konfig, true);
    FillTable(*doc.table, kPt100Like);
    // The range follows the table's first and last temperatures, -200 and 200.
    EXPECT_TRUE(CSetupBerechnung::RecomputeCustomer(env.services, doc.objects));
    EXPECT_EQ(doc.konfig->GetRangeStart(), -200.0);
    EXPECT_EQ(doc.konfig->GetRangeEnd(), 200.0);

    // A refused table leaves the document's block as it was.
    FillTable(*doc.table, { { 15, -200 }, { 100, 0 }, { 200, 300 } });
    const auto before = doc.konfig->GetBlock();
    EXPECT_FALSE(CSetupBerechnung::RecomputeCustomer(env.services, doc.objects));
    EXPECT_EQ(doc.konfig->GetBlock(), before);
}

TEST(Kennlinie, ChartGetsTablePointsNodesAndAxes)
{
    CalcTestEnv env;
    CKundLinMani working;
    SelectCustomer(*working.GetKonfigParam(), true);
    working.GetKonfigParam()->SetFahrenheit(1);
    FillTable(*working.GetKundLin(), kPt100Like);
    CKundLinTabelle arrays;
    // The first four points are copied; with Fahrenheit on, the temperature of 0 °C reads as 32.
    for (int i = 0; i < 4; ++i) {
        arrays.m_dValue[i] = working.GetValue(i);
        arrays.m_dTemperature[i] = working.GetTemperature(i);
    }

    CKennlinie chart;
    ASSERT_TRUE(chart.Build(env.services, arrays, working));
    EXPECT_EQ(chart.m_seriesName[0], "T21853");
    EXPECT_EQ(chart.m_seriesName[1], "T21854");
    EXPECT_EQ(chart.m_axis[0].unit, "T21851");
    EXPECT_EQ(chart.m_axis[1].unit, "T21850");
    EXPECT_EQ(chart.m_axis[2].unit, "T21861");
    EXPECT_EQ(chart.m_axis[2].decimals, 2);
    // The output axis runs 4 to 20 with two decimals; the temperature axis spans -200 to 200 °C,
    // shown as -328 to 392 °F.
    EXPECT_EQ(chart.m_axis[2].from, 4.0);
    EXPECT_EQ(chart.m_axis[2].to, 20.0);
    EXPECT_NEAR(chart.m_axis[1].from, -328.0, 1e-3); // -200 degC
    EXPECT_NEAR(chart.m_axis[1].to, 392.0, 1e-3);
    ASSERT_EQ(chart.m_points[0].size(), 4u);
    EXPECT_NEAR(chart.m_points[0][1].second, 32.0, 1e-6);
    // The second series holds 40 nodes, and its first node starts at -205 °C, as in the
    // extrapolation test.
    ASSERT_EQ(chart.m_points[1].size(), 40u);
    EXPECT_NEAR(chart.m_points[1][0].first, chart.m_axis[0].from, 0.001);
    EXPECT_NEAR(chart.m_points[1][0].second, -337.0, 1e-3); // -205 degC
    // The editor's working copy itself is not changed.
    EXPECT_EQ(working.GetKonfigParam()->GetBlock()[38 + 2], CKonfigParamData::DefaultBlock()[38 + 2]);

    // A table the check refuses draws nothing.
    arrays.m_dTemperature[2] = CKundLinTabelle::kEmptyCell;
    EXPECT_FALSE(chart.Build(env.services, arrays, working));
}
