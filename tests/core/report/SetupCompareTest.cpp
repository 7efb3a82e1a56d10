/*
 * Checks CSetupCompare, which compares two OrSetup_482_Doc setups and lists each difference. Each
 * entry has a section, a field, a left and a right text, and a flag for file information; the list
 * can be rendered as tab-separated text or JSON. Equal counts only differences in what a send
 * writes: file information is listed but does not count, and with the device flag set it is not
 * listed. The fixture loads the German texts, so expected strings read as the view shows them, and
 * holds two new setups, a and b.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "ReportTestItems.h"
#include "TestServices.h"
#include "base/ModuleText.h"
#include "calc/CSetupBerechnung.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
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
    // Looks the table object up by its class id and casts it; the setups used here are expected to
    // contain one.
    return *dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
}

TEST_F(SetupCompareTest, EqualSetupsHaveNoDifferences)
{
    // Two new setups compare equal both as files and against a device.
    EXPECT_TRUE(compare.Compare(a, b).empty());
    EXPECT_TRUE(compare.Compare(a, b, true).empty());
    EXPECT_EQ(compare.ToText({}), "keine Unterschiede\n");
    // With no differences the JSON reports equal as true with both arrays empty; the file names
    // are escaped just like values.
    EXPECT_EQ(CSetupCompare::ToJson({}, "a.736", "b\"1.736"),
        "{\"left\": \"a.736\", \"right\": \"b\\\"1.736\", \"equal\": true, \"differences\": [], "
        "\"fileDifferences\": []}\n");
}

// A customer table of five points (Ohm over 0..200 degC) in doc's table object.
void FillCustomerTable(OrSetup_482_Doc& doc)
{
    CKundLinData& t = *Table(doc).GetKundLin();
    // Resistances for 0, 50, 100, 150 and 200 degC; the range set below spans the same 0..200.
    const float values[] = { 100.0f, 119.4f, 138.5f, 157.3f, 175.9f };
    for (int i = 0; i < 5; ++i) {
        t.SetValue(i, values[i]);
        t.SetTemperature(i, 50.0f * static_cast<float>(i));
    }
    t.SetRangeStart(0.0f);
    t.SetRangeEnd(200.0f);
}

bool UseCustomerTable(OrSetup_482_Doc& doc)
{
    FillCustomerTable(doc);
    CKonfigParamData& k = *doc.GetKonfig();
    // The sensor index is set while the check flag is 1, and the flag is cleared afterwards; the
    // result tells whether index 7 was accepted.
    k.SetCheckFlag(1);
    const bool ok = k.SetSensorIndex(7);
    k.SetCheckFlag(0);
    return ok;
}

// The rule: equal exactly when a send of each writes the same words.
TEST_F(SetupCompareTest, SetupsAreEqualWhenASendWritesTheSameWords)
{
    ReportServices& e = env;
    const struct {
        const char* name;
        bool device; // the second setup is the transmitter's, as received
        std::function<bool(OrSetup_482_Doc& left, OrSetup_482_Doc& right)> make;
        // What Equal should say, which need not match whether the list below is empty.
        bool equal;
        std::vector<SetupDifference> expected;
    } cases[] = {
        // A new setup's filter byte is not in the filter table, yet reads "0.1" like byte 232.
        { "equal text, different bytes", false,
            [](OrSetup_482_Doc&, OrSetup_482_Doc& r) { return r.GetKonfig()->SetFilterIndex(1); }, false,
            { { "Eingang", "Filterzeit", "Byte 126 (nicht in der Tabelle)", "Byte 232 (0.1 s)" } } },
        // A table beside a standard sensor is never sent.
        { "inactive customer table", true,
            [](OrSetup_482_Doc&, OrSetup_482_Doc& r) {
                FillCustomerTable(r);
                return true;
            },
            true, {} },
        // The transmitter holds the linearization words, not the points: a
        // table rebuilt from them with rounding is still the same setup.
        { "customer-linearized round trip", true,
            [&e](OrSetup_482_Doc& l, OrSetup_482_Doc& r) {
                // Both sides switch to the table. The right side's configuration is then
                // recomputed from it and node 1 moved from 119.4 to 119.43, which the case expects
                // to leave the sent words unchanged.
                if (!UseCustomerTable(l) || !UseCustomerTable(r)
                    || !CSetupBerechnung::Recompute(e.services, *r.GetKonfig()))
                    return false;
                return Table(r).SetValue(119.43, 1);
            },
            true, {} },
        // The same two setups as files: the second one's send computes other words.
        { "customer tables that send differently", false,
            [](OrSetup_482_Doc& l, OrSetup_482_Doc& r) {
                // Node 1 at 125 instead of 119.4 changes the computed words; the expected list
                // stays empty because this case is checked separately below.
                return UseCustomerTable(l) && UseCustomerTable(r) && Table(r).SetValue(125.0, 1);
            },
            false, {} },
        { "file information only", false,
            [](OrSetup_482_Doc&, OrSetup_482_Doc& r) {
                // The line set at index 1 is reported as Zeile 2, counting from one.
                return r.GetDateiInfo().SetTextLine(1, "Kessel 3") && r.GetDateiInfoText().SetText("anders");
            },
            true,
            { { "Dateiinformation", "Zeile 2", "", "Kessel 3", true },
                { "Kommentar", "Kommentar", "", "anders", true } } },
        { "file information against the transmitter", true,
            [](OrSetup_482_Doc&, OrSetup_482_Doc& r) { return r.GetDateiInfo().SetTextLine(1, "Kessel 3"); },
            true, {} },
    };
    for (const auto& c : cases) {
        // Fresh documents for each case, so no change carries over into the next case.
        OrSetup_482_Doc left(env.services);
        OrSetup_482_Doc right(env.services);
        ASSERT_TRUE(left.OnNewDocument() && right.OnNewDocument());
        ASSERT_TRUE(c.make(left, right)) << c.name;
        // The case's device flag decides whether the right side is compared as received from the
        // transmitter.
        const auto got = compare.Compare(left, right, c.device);
        EXPECT_EQ(CSetupCompare::Equal(got), c.equal) << c.name << "\n" << compare.ToText(got);
        // Only the first difference is checked here: its section, and that its field starts with
        // Stützstelle, tested by rfind at position 0.
        if (c.name == std::string("customer tables that send differently")) {
            // Named node by node in the customer table's section.
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front().section, "Kundenlinearisierung");
            EXPECT_EQ(got.front().field.rfind("St\u00fctzstelle ", 0), 0u) << got.front().field;
            continue;
        }
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << compare.ToText(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].section, c.expected[i].section) << c.name;
            EXPECT_EQ(got[i].field, c.expected[i].field) << c.name;
            EXPECT_EQ(got[i].left, c.expected[i].left) << c.name;
            EXPECT_EQ(got[i].right, c.expected[i].right) << c.name;
            EXPECT_EQ(got[i].fileInfo, c.expected[i].fileInfo) << c.name;
        }
    }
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
                // A two-wire connection brings in a lead resistance, shown as not present for the
                // four-wire setup.
                return d.GetKonfig()->SetConnection(2) && d.GetKonfig()->SetLeadResistance(1.5);
            },
            { { "Eingang", "Anschluss", "4-Leiter-Schaltung", "2-Leiter-Schaltung" },
                { "Eingang", "Leitungswiderstand", "(nicht vorhanden)", "1.5 Ohm" } } },
        { "falling output", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetFallingOutput(1); },
            { { "Ausgang", "Kennlinie", "steigend (4 mA bei Messbereichsanfang)",
                "fallend (20 mA bei Messbereichsanfang)" } } },
        { "tag", [](OrSetup_482_Doc& d) { return d.GetKonfig()->SetTagNumber("TT-01"); },
            { { "Messstellennummer", "Messstellennummer", "??", "TT-01" } } },
    };
    // The unit case shows one setting giving several differences: range and offset are converted,
    // so 0..100 degC reads as 32..212 degF.
    for (const auto& c : cases) {
        // Each change is made to a fresh new setup and compared against the unchanged a.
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
        // In reverse only the count and the first difference's sides are checked.
        ASSERT_EQ(back.size(), got.size()) << c.name;
        EXPECT_EQ(back[0].left, got[0].right) << c.name;
    }
}

TEST_F(SetupCompareTest, TextAndJsonListEveryDifference)
{
    ASSERT_TRUE(b.GetKonfig()->SetTagNumber("A\"B"));
    ASSERT_TRUE(b.GetKonfig()->SetOffset(-2.0));
    const auto d = compare.Compare(a, b);
    // The text puts one difference on each line, its fields separated by tabs, with quotes left as
    // they are.
    EXPECT_EQ(compare.ToText(d),
        "Messstellennummer\tMessstellennummer\t??\tA\"B\nEingang\tOffset\t0.0\u00b0C\t-2.0\u00b0C\n");
    // The JSON escapes the quote, sets equal to false and writes each difference on its own line,
    // in the same order as the text.
    EXPECT_EQ(CSetupCompare::ToJson(d, "a", "device"),
        "{\"left\": \"a\", \"right\": \"device\", \"equal\": false, \"differences\": [\n"
        "  {\"section\": \"Messstellennummer\", \"field\": \"Messstellennummer\", \"left\": \"??\", "
        "\"right\": \"A\\\"B\"},\n"
        "  {\"section\": \"Eingang\", \"field\": \"Offset\", \"left\": \"0.0\u00b0C\", \"right\": "
        "\"-2.0\u00b0C\"}\n], \"fileDifferences\": []}\n");
}

} // namespace
