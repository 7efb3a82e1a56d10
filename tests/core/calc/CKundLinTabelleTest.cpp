/*
 * Tests CKundLinTabelle, the 40-row editor table of value and temperature cells. The tests cover
 * cell parsing and formatting, the Check that reports a faulty row with a code, the texts for that
 * check, row insert and delete, fill and clear, and the round trip through CKundLinMani. Most
 * tests build a table with Table, compare the returned row and code, or read cells back by index.
 * Rows in the tests are counted from 1, while the arrays are indexed from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcTestEnv.h"
#include "calc/CKundLinTabelle.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"

namespace {

// A table from rows of (value, temperature); NaN stands for an empty cell.
CKundLinTabelle Table(std::initializer_list<std::pair<double, double>> rows)
{
    // Rows past the listed ones keep what a default-constructed table holds, which the check
    // treats as empty.
    CKundLinTabelle t;
    int i = 0;
    for (auto [v, temp] : rows) {
        // NaN is turned into kEmptyCell, so the check sees the same marker a cleared or read-in
        // empty cell carries.
        t.m_dValue[i] = std::isnan(v) ? CKundLinTabelle::kEmptyCell : v;
        t.m_dTemperature[i] = std::isnan(temp) ? CKundLinTabelle::kEmptyCell : temp;
        ++i;
    }
    return t;
}

// E is only ever converted by Table, so the NaN never reaches the table itself.
constexpr double E = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(KundLinTabelle, ParseCell)
{
    const double empty = CKundLinTabelle::kEmptyCell;
    // The sentinel lies outside every accepted value; a case with this value expects ParseCell to
    // return false.
    const double refused = -999.0;
    // Accepted forms include a comma or point decimal, an exponent, surrounding blanks and one
    // trailing unit (Ohm, ohm, mV, Ω, °C or °F). Refused forms include a bare unit, a plural or
    // prefixed unit, a leading or repeated unit, several separators, hex, nan, inf and an
    // out-of-range exponent.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        { "12,5", 12.5 },
        { "0", 0.0 },
        { "0,000", 0.0 },
        { "-0", 0.0 },
        { ".5", 0.5 },
        { "-3.25", -3.25 },
        { "+7", 7.0 },
        { " 12\t", 12.0 },
        { "2000,01", 2000.01 },
        { "1e3", 1000.0 },
        { "", empty },
        { "  ", empty },
        // A number followed by its unit.
        { "12.5 Ohm", 12.5 },
        { "12,5ohm ", 12.5 },
        { "3.1 mV", 3.1 },
        { "138.5 \u03a9", 138.5 },
        { "-40 \u00b0C", -40.0 },
        { "212\u00b0F", 212.0 },
        { "Ohm", refused },
        { "12.5 Ohms", refused },
        { "12.5 kOhm", refused },
        { "mV 3", refused },
        { "5 Ohm Ohm", refused },
        { "1.2.3", refused },
        { "12,5,6", refused },
        { "1:2:3", refused },
        { "-", refused },
        { "+-5", refused },
        { "5-", refused },
        { "nan", refused },
        { "inf", refused },
        { "0x10", refused },
        { "1e999", refused },
    };
    for (const Case& c : cases) {
        // The output is compared only when the parse succeeds, so what ParseCell leaves in v on
        // refusal is not tested.
        double v = refused;
        bool ok = CKundLinTabelle::ParseCell(c.text, v);
        EXPECT_EQ(ok, c.value != refused) << '"' << c.text << '"';
        if (ok) {
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(KundLinTabelle, FormatCellRoundTrips)
{
    // Cells are written with four decimals, so -0.00004 keeps its sign as "-0.0000", and 111110.5
    // is written as an empty cell.
    EXPECT_EQ(CKundLinTabelle::FormatCell(12.5), "12.5000");
    EXPECT_EQ(CKundLinTabelle::FormatCell(-0.00004), "-0.0000");
    EXPECT_EQ(CKundLinTabelle::FormatCell(111110.5), "");
    double v = 0.0;
    // Parsing what FormatCell writes for -17.1234 gives back the same double, which shows four
    // decimals are enough for such a value.
    EXPECT_TRUE(CKundLinTabelle::ParseCell(CKundLinTabelle::FormatCell(-17.1234), v));
    EXPECT_EQ(v, -17.1234);
}

TEST(KundLinTabelle, CheckCodes)
{
    // In each case row is the expected 1-based row of the first fault and code is the kind of
    // fault; row 0 and code 0 mean no fault.
    struct Case {
        const char* name;
        CKundLinTabelle table;
        int row;
        // Per the cases, code 1 marks a lone value or temperature, 2 a gap, 3 a single point or
        // equal end values, and 4 values that do not rise. Codes 5 and 6 mark out-of-order
        // temperatures. With a lone cell the expected row is the last such row (7, or 4 rather
        // than 2).
        int code;
    } cases[] = {
        { "empty table", Table({}), 0, 0 },
        { "value without temperature",
            Table({ { 10, 0 }, { 20, 10 }, { 30, 20 }, { 40, 30 }, { 50, 40 }, { 60, 50 }, { 70, E } }), 7,
            1 },
        { "temperature without value", Table({ { 10, 0 }, { E, 5 }, { 30, 20 }, { E, 8 } }), 4, 1 },
        { "gap", Table({ { 10, 0 }, { 20, 10 }, { 30, 20 }, { E, E }, { 50, 40 } }), 4, 2 },
        { "single point", Table({ { 10, 0 } }), 1, 3 },
        { "equal ends", Table({ { 10, 0 }, { 20, 10 }, { 10, 20 } }), 3, 3 },
        { "repeated value", Table({ { 10, 0 }, { 20, 10 }, { 20, 20 } }), 3, 4 },
        { "falling ends", Table({ { 30, 0 }, { 10, 10 } }), 2, 4 },
        { "dip in the values", Table({ { 10, 0 }, { 30, 10 }, { 20, 20 }, { 40, 30 }, { 50, 40 } }), 3, 4 },
        { "temperature step", Table({ { 10, 0 }, { 20, 50 }, { 30, 40 }, { 40, 60 } }), 3, 5 },
        { "falling temperatures", Table({ { 10, 60 }, { 20, 70 }, { 30, 60 } }), 3, 6 },
    };
    for (const Case& c : cases) {
        auto r = c.table.Check();
        EXPECT_EQ(r.row, c.row) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
    }

    // Freshly cleared rows (111111.0) count as empty like read cells.
    EXPECT_EQ(CKundLinTabelle().Check().row, 0);

    // A good table yields row 0 and takes its range from the first and last temperatures, here -50
    // to 100.
    auto ok = Table({ { 18.5, -50 }, { 100, 0 }, { 138.5, 100 } }).Check();
    EXPECT_EQ(ok.row, 0);
    EXPECT_EQ(ok.rangeStart, -50);
    EXPECT_EQ(ok.rangeEnd, 100);
}

TEST(KundLinTabelle, CheckMessages)
{
    CalcTestEnv env;
    // Each text reads "T" plus its number, so the expected strings show which text numbers each
    // message uses.
    for (unsigned id = 21835; id <= 21848; ++id)
        env.strings.Set(id, "T" + std::to_string(id));
    // The row number 7 is placed between texts 21835 and 21836.
    EXPECT_EQ(CKundLinTabelle::CheckMessage(env.services, 7), "\n\nT21835: 7 !\n\nT21836");
    // Codes 0 to 6 select text 21841 plus the code, and code 9 selects 21848.
    EXPECT_EQ(CKundLinTabelle::CheckDetail(env.services, 0), "T21841");
    EXPECT_EQ(CKundLinTabelle::CheckDetail(env.services, 6), "T21847");
    EXPECT_EQ(CKundLinTabelle::CheckDetail(env.services, 9), "T21848");
    // Building the texts shows no message box.
    EXPECT_TRUE(env.ui.Messages().empty());
}

TEST(KundLinTabelle, InsertAndDeleteKeepFortyRows)
{
    CKundLinTabelle t;
    // All 40 rows are full: value 10+i, temperature i.
    for (int i = 0; i < 40; ++i) {
        t.m_dValue[i] = 10 + i;
        t.m_dTemperature[i] = i;
    }
    // Inserting drops the point of row 40.
    ASSERT_TRUE(t.InsertRow(2));
    EXPECT_EQ(t.m_dValue[0], 10);
    EXPECT_EQ(t.m_dValue[1], CKundLinTabelle::kEmpty);
    EXPECT_EQ(t.m_dValue[2], 11);
    EXPECT_EQ(t.m_dValue[39], 48);
    EXPECT_EQ(t.m_dTemperature[39], 38);

    // Inserting at row 40 only empties the last row, dropping value 48 while 47 stays at index 38.
    ASSERT_TRUE(t.InsertRow(40));
    EXPECT_EQ(t.m_dValue[38], 47);
    EXPECT_EQ(t.m_dValue[39], CKundLinTabelle::kEmpty);
    EXPECT_EQ(t.m_dTemperature[39], CKundLinTabelle::kEmpty);

    ASSERT_TRUE(t.DeleteRow(40));
    EXPECT_EQ(t.m_dValue[38], 47);
    EXPECT_EQ(t.m_dValue[39], CKundLinTabelle::kEmpty);
    // Deleting row 2 removes the empty row inserted earlier, so 11 to 47 move up one place. That
    // leaves 10 plus 37 values, which is 38.
    ASSERT_TRUE(t.DeleteRow(2));
    EXPECT_EQ(t.m_dValue[1], 11);
    EXPECT_EQ(t.m_dValue[37], 47);
    EXPECT_EQ(t.m_dValue[38], CKundLinTabelle::kEmpty);
    EXPECT_EQ(t.CountValues(), 38);

    // Only rows 1 to 40 are accepted for insert and delete.
    EXPECT_FALSE(t.InsertRow(0));
    EXPECT_FALSE(t.InsertRow(41));
    EXPECT_FALSE(t.DeleteRow(41));
}

TEST(KundLinTabelle, FillAndClear)
{
    CKundLinTabelle t;
    t.m_dTemperature[3] = 55;
    // Equal or reversed bounds are refused and leave the table untouched, shown by temperature 55
    // staying.
    EXPECT_FALSE(t.FillValues(10, 10));
    EXPECT_FALSE(t.FillValues(20, 10));
    EXPECT_EQ(t.m_dTemperature[3], 55);

    // Filling 0 to 1 over 40 rows steps by 1/39 ≈ 0.025641, stored as 0.0256. The last row is
    // exactly 1.0, and the fill also empties all temperatures.
    ASSERT_TRUE(t.FillValues(0, 1));
    EXPECT_EQ(t.m_dValue[0], 0.0);
    EXPECT_EQ(t.m_dValue[1], 0.0256); // as its four-decimal cell reads
    EXPECT_EQ(t.m_dValue[39], 1.0);
    EXPECT_EQ(t.m_dTemperature[3], CKundLinTabelle::kEmpty);
    EXPECT_EQ(t.CountValues(), 40);
    // Values without temperatures: the check asks for the last row's temperature.
    EXPECT_EQ(t.Check().code, 1);
    EXPECT_EQ(t.Check().row, 40);

    // Clear empties both columns.
    t.Clear();
    EXPECT_EQ(t.CountValues(), 0);
    EXPECT_EQ(t.m_dTemperature[3], CKundLinTabelle::kEmpty);
}

TEST(KundLinTabelle, StoreThroughTheValidatingSetters)
{
    CalcTestEnv env;
    for (unsigned id = 21825; id <= 21832; ++id)
        env.strings.Set(id, "T" + std::to_string(id));
    CKundLinMani mani;
    // With Fahrenheit on, the table holds °F, and StoreTo writes °C: -328 → -200, 32 → 0, 212 →
    // 100, with the range taken from the first and last points.
    mani.GetKonfigParam()->SetFahrenheit(1);
    CKundLinTabelle t = Table({ { 18.5, -328 }, { 100, 32 }, { 138.5, 212 } });
    CKundLinTabelle::CheckResult check;
    std::string message;
    ASSERT_TRUE(t.StoreTo(env.services, mani, check, message));
    const CKundLinData& data = *mani.GetKundLin();
    EXPECT_FLOAT_EQ(data.GetValue(1), 100.0f);
    EXPECT_NEAR(data.GetTemperature(2), 100.0, 1e-3);
    EXPECT_NEAR(data.GetRangeStart(), -200.0, 1e-3);
    EXPECT_NEAR(data.GetRangeEnd(), 100.0, 1e-3);
    // Rows beyond the three points stay at the data's own empty marker.
    EXPECT_EQ(data.GetValue(3), CKundLinData::kEmpty);

    CKundLinTabelle back;
    // LoadFrom converts back to °F, so -200 °C reads as -328 again.
    back.LoadFrom(mani);
    EXPECT_NEAR(back.m_dTemperature[0], -328.0, 1e-3);
    EXPECT_EQ(back.m_dValue[3], CKundLinTabelle::kEmpty);

    // A value the table refuses names its row; a faulty table names the check's row.
    t.m_dValue[2] = 2500;
    // This refusal happens with check.row still 0, and the message names row 3 through texts 21827
    // and 21828.
    EXPECT_FALSE(t.StoreTo(env.services, mani, check, message));
    EXPECT_EQ(check.row, 0);
    EXPECT_EQ(message, "T21827 3!\nT21828");
    t.m_dValue[2] = 50;
    // Value 50 after 100 passes the cell limit but falls, so the failure comes from the check with
    // an empty message.
    EXPECT_FALSE(t.StoreTo(env.services, mani, check, message));
    EXPECT_EQ(check.row, 3);
    EXPECT_EQ(check.code, CKundLinTabelle::kFallingValues);
    EXPECT_TRUE(message.empty());
}
