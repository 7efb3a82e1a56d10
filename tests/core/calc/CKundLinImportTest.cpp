#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CalcTestEnv.h"
#include "calc/CKundLinImport.h"
#include "calc/CallendarVanDusen.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"

namespace {

// A customer table whose configuration has the given input class, unit and
// measuring range (in that unit).
struct TableSetup {
    CKundLinMani mani;

    TableSetup(bool resistance, bool inF, double start, double end)
    {
        CKonfigParamData& k = *mani.GetKonfigParam();
        k.SetCheckFlag(0);
        k.SetInputClass(resistance ? 1 : 0);
        k.SetFahrenheit(inF ? 1 : 0);
        EXPECT_TRUE(k.SetRangeStart(start, inF));
        EXPECT_TRUE(k.SetRangeEnd(end, inF));
    }
    const CKundLinData& Data() const { return *mani.GetKundLin(); }
};

struct Env : CalcTestEnv {
    Env()
    {
        FakeTexts(24100, 24142);
        FakeTexts(21827, 21848);
    }
};

struct CheckValue {
    double t;
    double r;
    double tolerance;
};

// The published IEC 60751 Pt100 values (record 1 of the sensor table's check
// values), printed to 0.01 Ohm.
std::vector<CheckValue> Pt100CheckValues()
{
    std::ifstream in(std::string(K11_FIXTURES_DIR) + "/calc/senstab-check-values.txt");
    std::vector<CheckValue> values;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int record = 0;
        CheckValue v {};
        if (line.empty() || line[0] == '#' || !(fields >> record >> v.t >> v.r >> v.tolerance) || record != 1)
            continue;
        values.push_back(v);
    }
    return values;
}

bool Fill(Env& env, TableSetup& setup, const CallendarVanDusen& cvd, int points, std::string& message)
{
    CKundLinTabelle table;
    return CKundLinImport::FromCoefficients(env.services, setup.mani, cvd, points, table, message)
        && CKundLinImport::Store(env.services, table, setup.mani, message);
}

bool Import(Env& env, TableSetup& setup, const std::string& csv, std::string& message)
{
    CKundLinTabelle table;
    std::vector<int> lines;
    return CKundLinImport::FromCsv(env.services, setup.mani, csv, table, message, &lines)
        && CKundLinImport::Store(env.services, table, setup.mani, message, &lines);
}

} // namespace

TEST(CallendarVanDusen, StandardCoefficientsGiveThePublishedPt100Table)
{
    const CallendarVanDusen pt100 = CallendarVanDusen::Standard(100.0);
    const std::vector<CheckValue> values = Pt100CheckValues();
    ASSERT_GE(values.size(), 11u);
    for (const auto& c : values)
        EXPECT_NEAR(pt100.Resistance(c.t), c.r, c.tolerance) << c.t;
    // C acts below 0 degC only; both branches meet at R0.
    EXPECT_DOUBLE_EQ(CallendarVanDusen::Standard(1000.0).Resistance(0.0), 1000.0);
    EXPECT_DOUBLE_EQ(CallendarVanDusen({ 100, 0, 0, 1.0 }).Resistance(50.0), 100.0);
}

// 22 points over -200..850 degC lie 50 K apart, on every temperature of the
// published table; every point equals the Pt100 reference within 0.001 Ohm.
TEST(CKundLinImport, StandardCoefficientsFillThePt100Reference)
{
    Env env;
    TableSetup setup(true, false, -200.0, 850.0);
    std::string message;
    ASSERT_TRUE(Fill(env, setup, CallendarVanDusen::Standard(100.0), 22, message)) << message;
    const CKundLinData& d = setup.Data();
    auto reference = [](double t) {
        const double a = 3.9083E-3, b = -5.775E-7, c = t < 0 ? -4.183E-12 : 0.0;
        return 100.0 * (1.0 + a * t + b * t * t + c * (t - 100.0) * t * t * t);
    };
    for (int i = 0; i < 22; ++i) {
        const double t = d.GetTemperature(i);
        EXPECT_DOUBLE_EQ(t, -200.0 + 50.0 * i);
        EXPECT_NEAR(d.GetValue(i), reference(t), 0.001) << t;
    }
    EXPECT_GT(d.GetValue(22), 111110.0);
    for (const auto& c : Pt100CheckValues()) {
        const int i = static_cast<int>((c.t + 200.0) / 50.0);
        ASSERT_DOUBLE_EQ(d.GetTemperature(i), c.t);
        EXPECT_NEAR(d.GetValue(i), c.r, c.tolerance) << c.t;
    }
    EXPECT_FLOAT_EQ(d.GetRangeStart(), -200.0f);
    EXPECT_FLOAT_EQ(d.GetRangeEnd(), 850.0f);
}

// A sensor of its own in a setup in degF: the points are spread in degF, the
// resistances follow the certificate's coefficients at the same temperature.
TEST(CKundLinImport, OwnCoefficientsInFahrenheit)
{
    Env env;
    TableSetup setup(true, true, -58.0, 392.0); // -50..200 degC
    const CallendarVanDusen own { 99.87, 3.9102E-3, -6.012E-7, -3.9E-12 };
    std::string message;
    ASSERT_TRUE(Fill(env, setup, own, 10, message)) << message;
    for (int i = 0; i < 10; ++i) {
        const double f = -58.0 + 50.0 * i;
        const double c = (f - 32.0) / 1.8;
        const double expected = c < 0
            ? 99.87 * (1 + 3.9102E-3 * c - 6.012E-7 * c * c - 3.9E-12 * (c - 100) * c * c * c)
            : 99.87 * (1 + 3.9102E-3 * c - 6.012E-7 * c * c);
        EXPECT_NEAR(setup.mani.GetTemperature(i), f, 1e-3);
        EXPECT_NEAR(setup.mani.GetValue(i), expected, 0.001) << f;
    }
    EXPECT_GT(setup.mani.GetValue(10), 111110.0);
}

TEST(CKundLinImport, CoefficientFillRefusals)
{
    Env env;
    const struct {
        bool resistance;
        double r0;
        double a;
        int points;
        unsigned text;
    } cases[] = {
        { false, 100.0, 3.9083E-3, 40, 24113 },
        { true, 100.0, 3.9083E-3, 1, 24111 },
        { true, 100.0, 3.9083E-3, 41, 24111 },
        { true, 0.0, 3.9083E-3, 40, 24112 },
        { true, 100.0, NAN, 40, 24115 },
        // 1000 Ohm at 850 degC: beyond what a value cell takes (last row).
        { true, 1000.0, 3.9083E-3, 40, 21827 },
        // Beyond any cell: refused as such, not read as empty cells.
        { true, 1e308, 3.9083E-3, 40, 24141 },
        { true, 1e6, 3.9083E-3, 40, 24141 },
    };
    for (const auto& c : cases) {
        TableSetup setup(c.resistance, false, 0.0, 850.0);
        const auto before = setup.Data().GetBlock();
        std::string message;
        EXPECT_FALSE(Fill(env, setup, { c.r0, c.a, -5.775E-7, -4.183E-12 }, c.points, message)) << c.text;
        EXPECT_EQ(message.rfind("<" + std::to_string(c.text) + ">", 0), 0u) << message;
        EXPECT_EQ(setup.Data().GetBlock(), before);
    }
}

// Exported and imported again, in either unit, the table is byte for byte
// what it was; also through a file.
TEST(CKundLinImport, ExportImportRoundTrip)
{
    Env env;
    for (bool inF : { false, true }) {
        const double start = inF ? -328.0 : -200.0, end = inF ? 932.0 : 500.0;
        TableSetup setup(true, inF, start, end);
        std::string message;
        ASSERT_TRUE(Fill(env, setup, { 100.3, 3.9083E-3, -5.775E-7, -4.183E-12 }, 37, message)) << message;
        const std::string csv = CKundLinImport::ToCsv(setup.mani);
        EXPECT_EQ(csv.rfind(inF ? "\xEF\xBB\xBFR / Ohm;T / \xC2\xB0"
                                  "F\r\n"
                                : "\xEF\xBB\xBFR / Ohm;T / \xC2\xB0"
                                  "C\r\n",
                      0),
            0u)
            << csv;
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 38);

        TableSetup other(true, inF, start, end);
        ASSERT_TRUE(Import(env, other, csv, message)) << message;
        EXPECT_EQ(other.Data().GetBlock(), setup.Data().GetBlock()) << inF;
    }

    TableSetup setup(true, false, 0.0, 100.0);
    std::string message;
    ASSERT_TRUE(Import(env, setup,
        "R / Ohm;T / \xC2\xB0"
        "C\n100;0\n119,4;50,5\n138,5;100\n",
        message));
    char tmpl[] = "/tmp/k11csvXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/t.csv";
    ASSERT_TRUE(CKundLinImport::WriteCsvFile(env.services, setup.mani, path, message)) << message;
    TableSetup back(true, false, 0.0, 100.0);
    CKundLinTabelle table;
    ASSERT_TRUE(CKundLinImport::ReadCsvFile(env.services, back.mani, path, table, message)) << message;
    ASSERT_TRUE(CKundLinImport::Store(env.services, table, back.mani, message));
    EXPECT_EQ(back.Data().GetBlock(), setup.Data().GetBlock());
    EXPECT_FALSE(CKundLinImport::ReadCsvFile(env.services, back.mani, dir + "/missing.csv", table, message));
    EXPECT_FALSE(message.empty());
    std::remove(path.c_str());
    std::remove(dir.c_str());
}

TEST(CKundLinImport, AcceptedSpellings)
{
    Env env;
    const struct {
        const char* csv;
        double value2;
        double temperature2;
    } cases[] = {
        // Comma separator with decimal points; quotes; blank lines; CR only.
        { "\"R / Ohm\",\"T / \xC2\xB0"
          "C\"\r\r100.5,0\r\r120.25,50\r",
            120.25, 50.0 },
        // Windows-1252 degree sign, decimal commas, a byte order mark is optional.
        { "R [Ohm];T [\xB0"
          "C]\n100,5;0\n120,25;50\n",
            120.25, 50.0 },
        // UTF-8 with byte order mark; the Ohm sign; whole numbers.
        { "\xEF\xBB\xBFR / \xCE\xA9;T / \xC2\xB0"
          "C\n100;0\n120;50\n",
            120.0, 50.0 },
        // Temperatures in degF are converted to the setup's degC.
        { "R / Ohm;T / degF\n100;32\n120;212\n", 120.0, 100.0 },
    };
    for (const auto& c : cases) {
        TableSetup setup(true, false, 0.0, 100.0);
        std::string message;
        ASSERT_TRUE(Import(env, setup, c.csv, message)) << c.csv << message;
        EXPECT_NEAR(setup.mani.GetValue(1), c.value2, 1e-5);
        EXPECT_NEAR(setup.mani.GetTemperature(1), c.temperature2, 1e-3);
        EXPECT_GT(setup.mani.GetValue(2), 111110.0);
    }
}

// A refused import names its reason and the file line, and leaves the table
// as it was.
TEST(CKundLinImport, MalformedFilesAreRefused)
{
    Env env;
    std::string rows41 = "R / Ohm;T / \xC2\xB0"
                         "C\n";
    for (int i = 0; i < 41; ++i)
        rows41 += std::to_string(100 + i) + ";" + std::to_string(i) + "\n";
    const std::string head = "R / Ohm;T / \xC2\xB0"
                             "C\n";
    const struct {
        std::string csv;
        unsigned text;
        int line;
    } cases[] = {
        { head + "100;0;1\n110;10\n", 24124, 2 },
        { head + "100\n", 24124, 2 },
        { "R / Ohm;T / \xC2\xB0"
          "C;x\n100;0\n",
            24124, 1 },
        { rows41, 24128, 42 },
        { head + "100;0\n1O0;10\n", 21827, 3 },
        { head + "100;0\n110;zehn\n", 21829, 3 },
        { head + "100;0\n110;1e999\n", 21829, 3 },
        { head + "100;0\n110,5\n", 24125, 3 },
        { "R / Ohm,T / \xC2\xB0"
          "C\n100.5,0\n110;10\n",
            24125, 3 },
        // The line where the second decimal mark first appears; blank lines count.
        { head + "100,5;0\n110.5;10\n", 24126, 3 },
        { head + "100.5;0\n\n110;5\n120,5;10\n", 24126, 5 },
        { "R / Ohm,T / \xC2\xB0"
          "C\n100,5,0\n",
            24127, 2 },
        { "100;0\n110;10\n", 24122, 1 },
        { "R / Ohm;T / K\n100;0\n", 24122, 1 },
        { "", 24122, 1 },
        { "U / mV;T / \xC2\xB0"
          "C\n1;0\n2;10\n",
            24123, 1 },
        { std::string("R / Ohm;T / C\n\0\n", 16), 24129, 2 },
        // No points at all.
        { head, 24140, 1 },
        { "\n" + head + "\n\n", 24140, 2 },
        // Numbers no cell holds, of either sign.
        { head + "100;0\n1e308;10\n", 24141, 3 },
        { head + "-1e300;0\n100;10\n", 24141, 2 },
        { head + "100;0\n110;-1e200\n", 24141, 3 },
        // The table check and the cells' limits, as for typed points.
        { head + "110;0\n100;10\n", 21835, 3 },
        { head + "100;0\n\n110;\n", 21835, 4 },
        { head + "100;0\n5000;10\n", 21827, 3 },
    };
    for (const auto& c : cases) {
        TableSetup setup(true, false, 0.0, 100.0);
        std::string message;
        ASSERT_TRUE(Import(env, setup, head + "90;-20\n100;0\n", message));
        const auto before = setup.Data().GetBlock();
        EXPECT_FALSE(Import(env, setup, c.csv, message)) << c.csv;
        EXPECT_NE(message.find("<" + std::to_string(c.text) + ">"), std::string::npos) << c.csv << "\n"
                                                                                       << message;
        EXPECT_NE(message.find("<24121> " + std::to_string(c.line) + ": "), std::string::npos)
            << c.csv << "\n"
            << message;
        EXPECT_EQ(setup.Data().GetBlock(), before) << c.csv;
    }
}
