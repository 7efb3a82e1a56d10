#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "ReportTestItems.h"
#include "TestServices.h"
#include "base/ModuleText.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupCompare.h"

namespace {

// Two new setups with the German texts.
struct SetupCompareTest : ::testing::Test {
    SetupCompareTest()
    {
        LoadGermanTexts(env.strings);
        a.OnNewDocument();
        b.OnNewDocument();
    }

    ReportServices env;
    OrSetup_482_Doc a { env.services };
    OrSetup_482_Doc b { env.services };
    CSetupCompare compare { env.services };
};

CKundLinMani& Table(OrSetup_482_Doc& doc)
{
    return *dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
}

TEST_F(SetupCompareTest, EqualSetupsHaveNoDifferences)
{
    EXPECT_TRUE(compare.Compare(a, b).empty());
    EXPECT_EQ(compare.ToText({}), "keine Unterschiede\n");
    EXPECT_EQ(CSetupCompare::ToJson({}, "a.736", "b\"1.736"),
        "{\"left\": \"a.736\", \"right\": \"b\\\"1.736\", \"equal\": true, \"differences\": []}\n");
    // The file information and the comment are not part of the comparison.
    ASSERT_TRUE(b.GetDateiInfo().SetTextLine(1, "Kessel 3"));
    ASSERT_TRUE(b.GetDateiInfoText().SetText("anders"));
    EXPECT_TRUE(compare.Compare(a, b).empty());
}

// One change to the second setup each; the differences name the field as the setup view does.
TEST_F(SetupCompareTest, EachChangedFieldIsNamedInTheWordsOfTheView)
{
    const struct {
        const char* name;
        std::function<bool(OrSetup_482_Doc&)> change;
        std::vector<SetupDifference> expected;
    } cases[] = {
        { "range", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetRangeEnd(150.0); },
            { { "Eingang", "Messbereich", "0.0 .. 100.0\u00b0C", "0.0 .. 150.0\u00b0C" } } },
        { "offset", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetOffset(1.5); },
            { { "Eingang", "Offset", "0.0\u00b0C", "1.5\u00b0C" } } },
        { "unit", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetFahrenheit(1); },
            { { "Eingang", "Sensor", "\"Pt100 DIN\": -200...850 \u00b0C", "\"Pt100\": -328...1562 \u00b0F" },
                { "Eingang", "Messbereich", "0.0 .. 100.0\u00b0C", "32.0 .. 212.0\u00b0F" },
                { "Eingang", "Offset", "0.0\u00b0C", "0.0\u00b0F" } } },
        { "connection and lead",
            [](OrSetup_482_Doc& d) {
                return d.GetKonfig()->SetConnection(2) && d.GetKonfig()->SetLeadResistance(1.5);
            },
            { { "Eingang", "Anschluss", "4-Leiter-Schaltung", "2-Leiter-Schaltung" },
                { "Eingang", "Leitungswiderstand", "(nicht vorhanden)", "1.5 Ohm" } } },
        { "falling output", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetFallingOutput(1); },
            { { "Ausgang", "Kennlinie", "steigend (4 mA bei Messbereichsanfang)",
                "fallend (20 mA bei Messbereichsanfang)" } } },
        { "tag", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetTagNumber("TT-01"); },
            { { "Messstellennummer", "Messstellennummer", "??", "TT-01" } } },
        { "customer point",
            [](OrSetup_482_Doc& d) { return Table(d).SetValue(100.0, 0) && Table(d).SetTemperature(0.0, 0); },
            { { "Kundenlinearisierung", "Punkt 1", "(nicht vorhanden)", "100.000 Ohm; 0.000 \u00b0C" } } },
    };
    for (const auto& c : cases) {
        OrSetup_482_Doc changed(env.services);
        ASSERT_TRUE(changed.OnNewDocument());
        ASSERT_TRUE(c.change(changed)) << c.name;
        const auto got = compare.Compare(a, changed);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << compare.ToText(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].section, c.expected[i].section) << c.name;
            EXPECT_EQ(got[i].field, c.expected[i].field) << c.name;
            EXPECT_EQ(got[i].left, c.expected[i].left) << c.name;
            EXPECT_EQ(got[i].right, c.expected[i].right) << c.name;
        }
        // The other way round the sides swap.
        const auto back = compare.Compare(changed, a);
        ASSERT_EQ(back.size(), got.size()) << c.name;
        EXPECT_EQ(back[0].left, got[0].right) << c.name;
    }
}

TEST_F(SetupCompareTest, TextAndJsonListEveryDifference)
{
    ASSERT_TRUE(b.GetKonfig()->SetTagNumber("A\"B"));
    ASSERT_TRUE(b.GetKonfig()->SetOffset(-2.0));
    const auto d = compare.Compare(a, b);
    EXPECT_EQ(compare.ToText(d),
        "Messstellennummer\tMessstellennummer\t??\tA\"B\nEingang\tOffset\t0.0\u00b0C\t-2.0\u00b0C\n");
    EXPECT_EQ(CSetupCompare::ToJson(d, "a", "device"),
        "{\"left\": \"a\", \"right\": \"device\", \"equal\": false, \"differences\": [\n"
        "  {\"section\": \"Messstellennummer\", \"field\": \"Messstellennummer\", \"left\": \"??\", "
        "\"right\": \"A\\\"B\"},\n"
        "  {\"section\": \"Eingang\", \"field\": \"Offset\", \"left\": \"0.0\u00b0C\", \"right\": "
        "\"-2.0\u00b0C\"}\n]}\n");
}

} // namespace
