/*
 * Runs the k11ctl command-line program as a separate process for each command, with HOME, the
 * config folder, the profile folder and the working folder all inside a temporary folder, and
 * checks its exit code, its stdout and stderr, and the files it leaves behind. Most commands exit
 * 0 on success, 1 when a file, line or transmitter fails and 2 for refused input or usage, while
 * diff uses 1 for a difference. Several tests start simulated transmitters and reach them through
 * their links. Dump's JSON and ReadAll's bytes carry most checks, and many tests compare a file's
 * bytes before and after a run to show that nothing was written.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "SimProcess.h"
#include "model/CSetupFieldTable.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one run; code stays -1 when the program did not exit normally, for example when it
// was ended by a signal.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// k11ctl as a user runs it, with HOME and the settings in a temporary folder.
class K11ctlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's with a unique name and creates the folder with mode 0700.
        char tmpl[] = "/tmp/k11ctl-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "home");
    }
    // Removes the folder together with everything the program wrote there, settings, outputs and
    // the FIFO included.
    void TearDown() override { fs::remove_all(dir); }

    // Forks and runs program with args; the child gets the test's HOME, XDG_CONFIG_HOME and
    // K11_PROFILE_DIR, runs in the temporary folder and writes stdout and stderr to files there,
    // which the parent reads after waitpid. Each run overwrites both files. Exit 126 marks a
    // failed child setup and 127 a failed exec.
    Result Run(std::vector<std::string> args)
    {
        // args is a copy, so the program path can be put in front as argv[0] without touching the
        // caller's list.
        args.insert(args.begin(), program);
        const fs::path out = dir / "stdout", err = dir / "stderr";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", (dir / "home").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir / "home/.config").c_str(), 1);
            ::setenv("K11_PROFILE_DIR", (dir / "profile").c_str(), 1);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(126);
            std::FILE* o = std::freopen(out.c_str(), "w", stdout);
            std::FILE* e = std::freopen(err.c_str(), "w", stderr);
            if (!o || !e)
                ::_exit(126);
            // execv needs a null-terminated array of mutable C strings; data() of the copied
            // strings provides them.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    // The settings file k11ctl uses in this test.
    fs::path SettingsFile() const { return dir / "profile/ORVA/ORVA-qSENTO K11 pt Setup-Programm.conf"; }

    std::vector<std::string> ShowLines(const std::string& file)
    {
        // A nonzero exit fails the test, but the lines are still returned for the caller's checks.
        Result r = Run({ "show", file });
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    QJsonObject Dump(const std::string& file)
    {
        Result r = Run({ "dump", file });
        EXPECT_EQ(r.code, 0) << r.err;
        QJsonParseError error;
        // A parse failure is reported together with the raw output; the returned object is then
        // empty.
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
        return doc.object();
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Writes a new setup a.736, then for each case a copy of it as b.736 with settings
    // the input dialog would not let through written into the configuration block,
    // and calls check with the case's name and the bytes of b.736.
    void ForEachRefusedSetup(const std::function<void(const char*, const std::string&)>& check)
    {
        ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
        std::string block;
        // The dump's raw array lists the configuration block byte by byte; rebuilt as a string, it
        // is searched in the file to find where the block starts.
        for (const auto& b : Dump("a.736")["configuration"].toObject()["raw"].toArray())
            block += static_cast<char>(b.toInt());
        const std::string original = ReadAll(dir / "a.736");
        // Offsets in the cases count from this position, so byte 1 of the block is at at + 1.
        const std::size_t at = original.find(block);
        ASSERT_NE(at, std::string::npos);
        const struct {
            const char* name;
            std::vector<std::pair<std::size_t, unsigned char>> bytes;
        } cases[] = {
            { "customer linearization without points", { { 1, 0x0F } } },
            { "Pt1000 -200..850 degC, gain overflow",
                { { 1, 0x03 }, { 34, 0x30 }, { 35, 0xF8 }, { 36, 0x34 }, { 37, 0x21 } } },
        };
        for (const auto& c : cases) {
            std::string patched = original;
            // Each case patches a fresh copy of the new setup, so the cases never add up.
            for (auto [offset, value] : c.bytes)
                patched[at + offset] = static_cast<char>(value);
            {
                std::ofstream out(dir / "b.736", std::ios::binary);
                // The stream is closed at the end of this block, before check runs the program on
                // b.736.
                out << patched;
            }
            check(c.name, patched);
        }
    }

    fs::path dir;
    std::string program = std::string(K11_BIN_DIR) + "/k11ctl";
};

// Labels of the section with this title (text up to the colon, without indent).
std::vector<std::string> SectionLabels(const std::vector<std::string>& lines, const std::string& title)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != title + ":")
            continue;
        // Starts two lines after the title, past its underline, and stops at a line beginning with
        // "---" or at the end.
        for (std::size_t j = i + 2; j < lines.size() && lines[j].rfind("---", 0) != 0; ++j) {
            const std::size_t start = lines[j].find_first_not_of(' ');
            // A blank line gives an empty label; otherwise the text from the first non-blank up to
            // and including the colon, so "  Sensor: Pt100" gives "Sensor:". A line without a
            // colon is taken whole.
            out.push_back(
                start == std::string::npos ? "" : lines[j].substr(start, lines[j].find(':') - start + 1));
        }
        // Only the first section with this title is read.
        break;
    }
    return out;
}

TEST_F(K11ctlTest, NewSetupShowsSectionsAndPt100Lines)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const auto lines = ShowLines("a.736");
    std::vector<std::string> titles;
    // A title is a nonempty line whose next line is '=' repeated to the same length.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].empty() && lines[i + 1] == std::string(lines[i].size(), '='))
            titles.push_back(lines[i]);
    EXPECT_EQ(titles,
        (std::vector<std::string> { "Dateiinformation:", "Messstellennummer:", "Eingang:", "Ausgang:",
            "Kundenlinearisierung:", "Kommentar:" }));
    // Pt100 DIN, connection 0: lines 1, 2, 4, 5, 6, 7 of the input section.
    EXPECT_EQ(SectionLabels(lines, "Eingang"),
        (std::vector<std::string> {
            "Eingang:", "Anschluss:", "Sensor:", "Messbereich:", "Offset:", "Filterzeit:" }));

    // Paged output with 20 lines per page must contain at least one form feed and the text "qSENTO
    // K11 Petite".
    Result pages = Run({ "show", "a.736", "--pages", "--lines", "20" });
    ASSERT_EQ(pages.code, 0) << pages.err;
    EXPECT_GE(std::count(pages.out.begin(), pages.out.end(), '\f'), 1);
    EXPECT_NE(pages.out.find("qSENTO K11 Petite"), std::string::npos);
}

TEST_F(K11ctlTest, SevenCustomerPointsPrintInThreeRows)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    std::vector<std::string> args { "set", "a.736" };
    // Point i+1 is 100 + 10i : 25i, so point 4 is 130:75, as the first expected row shows.
    for (int i = 0; i < 7; ++i)
        args.push_back("point." + std::to_string(i + 1) + "=" + std::to_string(100 + 10 * i) + ":"
            + std::to_string(25 * i));
    Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = Run({ "show", "a.736" }).out;
    // Seven points fill three rows down the columns: row 1 holds points 1, 4 and 7, row 2 points 2
    // and 5, row 3 points 3 and 6.
    EXPECT_NE(text.find("| 1 |   100.000    |    0.000     || 4 |   130.000    |    75.000    || 7 |"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("| 2 |   110.000    |    25.000    || 5 |"), std::string::npos);
    EXPECT_NE(text.find("| 3 |   120.000    |    50.000    || 6 |"), std::string::npos);
    EXPECT_EQ(Dump("a.736")["customer-table"].toObject()["points"].toArray().size(), 7);
}

TEST_F(K11ctlTest, SetChangesThroughTheDialogsAndDumpShowsIt)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    // Thermocouple settings, file information and a comment with CR LF, all saved to b.736, so
    // a.736 stays the new setup.
    Result r = Run({ "set", "a.736", "input=tc", "sensor=4", "unit=F", "range-start=32", "range-end=752",
        "cold-junction=external", "cj-temp=77", "falling=1", "tag=TI 4711", "line1=Kessel 3",
        "comment=Zeile\r\nZwei", "-o", "b.736" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject d = Dump("b.736");
    const QJsonObject c = d["configuration"].toObject();
    EXPECT_EQ(c["input"].toString(), "tc");
    EXPECT_EQ(c["sensor"].toInt(), 4);
    EXPECT_EQ(c["unit"].toString(), "F");
    EXPECT_NEAR(c["range-start"].toDouble(), 32.0, 0.05);
    EXPECT_NEAR(c["range-end"].toDouble(), 752.0, 0.05);
    EXPECT_EQ(c["cold-junction"].toString(), "external");
    EXPECT_EQ(c["falling"].toInt(), 1);
    EXPECT_EQ(c["tag"].toString(), "TI 4711");
    // The raw configuration block has 128 bytes and the computed table 40 entries.
    EXPECT_EQ(c["raw"].toArray().size(), 128);
    EXPECT_EQ(c["table"].toArray().size(), 40);
    // Falling output: the computed table falls.
    EXPECT_GT(c["table"].toArray()[0].toInt(), c["table"].toArray()[39].toInt());
    EXPECT_EQ(d["file-info"].toObject()["line1"].toString(), "Kessel 3");
    EXPECT_EQ(d["comment"].toString(), "Zeile\r\nZwei");
    EXPECT_EQ(d["version"].toObject()["version"].toString(), "1.09");
    EXPECT_EQ(d["device"].toObject()["code"].toInt(), 0x8801);
    // -o leaves the original as it was.
    EXPECT_EQ(Dump("a.736")["configuration"].toObject()["input"].toString(), "rtd");

    // Characters beyond ASCII read the same from the block and from the file's tag header.
    ASSERT_EQ(Run({ "set", "b.736", "tag=K\u00fchler-1" }).code, 0);
    const QJsonObject u = Dump("b.736");
    EXPECT_EQ(u["configuration"].toObject()["tag"].toString(), QString::fromUtf8("K\u00fchler-1"));
    // The tag header holds the tag followed by two blanks, ten characters here.
    EXPECT_EQ(u["tag-header"].toString(), QString::fromUtf8("K\u00fchler-1  "));
}

// Every key of the field rows that set takes reaches its dialog and shows in
// dump, and the help names it.
TEST_F(K11ctlTest, EverySetKeyOfTheFieldRowsReachesDump)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const struct {
        const char* key;
        std::vector<std::string> args;
        const char* dumpName;
        QJsonValue expected;
    } cases[] = {
        { "input", { "input=tc" }, "input", "tc" },
        { "sensor", { "sensor=3" }, "sensor", 3 },
        { "connection", { "connection=2" }, "connection", 2 },
        { "lead", { "lead=1.5" }, "lead", 1.5 },
        { "unit", { "unit=F" }, "unit", "F" },
        { "range-start", { "range-start=10" }, "range-start", 10 },
        { "range-end", { "range-end=90" }, "range-end", 90 },
        { "offset", { "offset=1.5" }, "offset", 1.5 },
        { "filter", { "filter=5" }, "filter", 5 },
        { "cold-junction", { "input=tc", "cold-junction=external" }, "cold-junction", "external" },
        { "cj-temp", { "input=tc", "cold-junction=external", "cj-temp=25" }, "cj-voltage", 1.277 },
        { "output-option", { "output-option=1" }, "output-option", 1 },
        { "falling", { "falling=1" }, "falling", 1 },
        { "tag", { "tag=TT-7" }, "tag", "TT-7" },
    };
    const std::string help = Run({ "--help" }).out;
    std::set<std::string> tested;
    // Each case saves to b.736, so every key starts from the same new setup; keys that need
    // another key bring it along in args.
    for (const auto& c : cases) {
        std::vector<std::string> args { "set", "a.736" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), { "-o", "b.736" });
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << c.key << ": " << r.err;
        EXPECT_EQ(Dump("b.736")["configuration"].toObject()[c.dumpName], c.expected) << c.key;
        tested.insert(c.key);
    }
    // Every field-table key that set accepts must be among the tested cases and must appear in the
    // help preceded by a blank and followed by whitespace, so a longer item that only starts with
    // the same text does not count.
    for (const ConfigFieldKey& field : CSetupFieldTable::Keys())
        if (field.IsSetKey()) {
            EXPECT_TRUE(tested.count(field.key)) << field.key;
            const std::size_t at = help.find(" " + field.HelpItem());
            ASSERT_NE(at, std::string::npos) << field.key;
            // At the end of the help the index reaches the terminating null character, which is
            // not whitespace, so an item that ends the text fails.
            EXPECT_TRUE(std::isspace(static_cast<unsigned char>(help[at + 1 + field.HelpItem().size()])))
                << field.key;
        }
}

// Numbers reach the setters as typed: through a float, 0.35 and 1.15 would
// round down to 3 and 11 tenths.
TEST_F(K11ctlTest, TypedDecimalsRoundAsEntered)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    Result r = Run({ "set", "a.736", "connection=2", "lead=0.35", "range-start=0.35", "offset=1.15" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray raw = Dump("a.736")["configuration"].toObject()["raw"].toArray();
    ASSERT_EQ(raw.size(), 128);
    // Reads a little-endian 16-bit word from two raw bytes.
    auto word = [&](int offset) { return raw[offset].toInt() | raw[offset + 1].toInt() << 8; };
    EXPECT_EQ(raw[16].toInt(), 4); // lead resistance in tenths of an Ohm
    EXPECT_EQ(word(34), 4); // range start in tenths of a degree
    EXPECT_EQ(word(30), 12); // offset in tenths of a degree
}

TEST_F(K11ctlTest, RefusedValuesLeaveTheFileUnchanged)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const std::string before = ReadAll(dir / "a.736");
    struct Case {
        std::vector<std::string> keys;
        std::string message; // part of the dialog's text on stderr; empty for usage errors
    } cases[] = {
        { { "range-start=0", "range-end=8" }, "Mindestspanne: 10 K" },
        { { "input=tc", "sensor=7", "range-start=0", "range-end=400" }, "Mindestspanne: 500 K" },
        { { "range-start=50", "range-end=20" }, "Der Messbereichsanfang muss kleiner" },
        { { "range-start=-300" }, "Messbereich" },
        { { "sensor=2" }, "" }, // Pt500 is not offered by the list
        { { "connection=2", "lead=30" }, "" },
        { { "filter=28" }, "" },
        { { "tag=   " }, "" },
        { { "tag=ABCDEFGHIJK" }, "" },
        { { "line2=" + std::string(41, 'x') }, "" },
        { { "point.1=100:0", "point.3=120:50" }, "Fehler in der Tabelle, Zeile: 2" },
        { { "point.1=100:0", "point.2=110" }, "" },
        { { "point.41=1:1" }, "" },
        { { "colour=red" }, "" },
        { { "unit=K" }, "" },
        { { "offset=abc" }, "" },
        { { "tag=OK", "range-end=8", "range-start=0" }, "10 K" },
    };
    // Each refused set must exit 2, write something to stderr and leave a.736 byte for byte as
    // created; the last case puts a valid tag before the refused range, so no key is saved when
    // another key is refused.
    for (const Case& c : cases) {
        std::vector<std::string> args { "set", "a.736" };
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << c.keys.front();
        EXPECT_FALSE(r.err.empty()) << c.keys.front();
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadAll(dir / "a.736"), before) << c.keys.front();
    }
}

TEST_F(K11ctlTest, UsageAndFileFailures)
{
    // No arguments, an unknown command, show without a file and an address of 300 all exit 2;
    // --help exits 0 and shows the set usage.
    EXPECT_EQ(Run({}).code, 2);
    EXPECT_EQ(Run({ "frobnicate" }).code, 2);
    EXPECT_EQ(Run({ "show" }).code, 2);
    EXPECT_EQ(Run({ "read", "300" }).code, 2);
    Result help = Run({ "--help" });
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("set FILE KEY=VALUE"), std::string::npos);

    // A missing file and a file that is not a setup both exit 1 with a message.
    Result missing = Run({ "show", "missing.736" });
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(missing.err.empty());
    {
        std::ofstream bad(dir / "bad.736", std::ios::binary);
        bad << "not a setup";
    }
    Result damaged = Run({ "dump", "bad.736" });
    EXPECT_EQ(damaged.code, 1);
    EXPECT_FALSE(damaged.err.empty());
    // Nothing outside the temporary settings location was written.
    EXPECT_TRUE(fs::exists(SettingsFile()));
    EXPECT_FALSE(fs::exists(dir / "home/.config/ORVA"));
}

TEST_F(K11ctlTest, ComputeAndCalibrationFile)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const std::string created = ReadAll(dir / "a.736");
    Result r = Run({ "compute", "a.736" });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("input-range-start"), std::string::npos);
    EXPECT_NE(r.out.find("table"), std::string::npos);
    // A new setup already holds what the computation derives from it.
    EXPECT_EQ(ReadAll(dir / "a.736"), created);

    fs::create_directories(dir / "kal");
    // kal3 with --dir writes a.txt into that folder, named after the setup.
    Result k = Run({ "kal3", "a.736", "--dir", Path("kal") });
    ASSERT_EQ(k.code, 0) << k.err;
    const std::string text = ReadAll(dir / "kal/a.txt");
    // The first line is the bracketed header ending in CR LF, and the text holds 2 + 59 + 1 = 62
    // line feeds.
    EXPECT_EQ(text.rfind("[736.01.00 ]\r\n", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 59 + 1);
    // kal3 without --dir exits 2 with this test's settings.
    EXPECT_EQ(Run({ "kal3", "a.736" }).code, 2);
}

// The output direction changes the table: the saved table after falling=1 is
// the one the computation yields for the falling setup, not the rising one.
TEST_F(K11ctlTest, ChangedOutputDirectionSavesTheRecomputedTable)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const QJsonArray rising = Dump("a.736")["configuration"].toObject()["table"].toArray();
    Result r = Run({ "set", "a.736", "falling=1" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray falling = Dump("a.736")["configuration"].toObject()["table"].toArray();
    ASSERT_EQ(falling.size(), 40);
    // Falling output gives a different table whose first entry is above its last.
    EXPECT_NE(falling, rising);
    EXPECT_GT(falling[0].toInt(), falling[39].toInt());
    // Recomputing the saved falling setup into c.736 must reproduce the saved table exactly.
    ASSERT_EQ(Run({ "compute", "a.736", "-o", "c.736" }).code, 0);
    EXPECT_EQ(Dump("c.736")["configuration"].toObject()["table"].toArray(), falling);

    // Only the output option changed: the table stays as it is.
    ASSERT_EQ(Run({ "set", "a.736", "output-option=1" }).code, 0);
    EXPECT_EQ(Dump("a.736")["configuration"].toObject()["table"].toArray(), falling);
}

// With "OD_TRANS_AKTIV" = 1 every save writes the calibration file and the
// copy of the setup, whichever command saved.
TEST_F(K11ctlTest, EverySaveWritesTheCalibrationFileWhenSwitchedOn)
{
    fs::create_directories(SettingsFile().parent_path());
    fs::create_directories(dir / "kal");
    {
        std::ofstream conf(SettingsFile());
        // An INI settings file written before any run switches the transfer on and points it at
        // kal.
        conf << "[ORVA_INTERN]\nOD_TRANS_AKTIV=1\nOD_TRANS_PATH=" << Path("kal") << "\n";
    }
    ASSERT_EQ(Run({ "new", "n.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "n.736", "tag=K1", "-o", "s.736" }).code, 0);
    ASSERT_EQ(Run({ "compute", "n.736", "-o", "c.736" }).code, 0);
    // Each save by new, set -o and compute -o leaves name.txt and a byte-identical copy name.736
    // in kal.
    for (const char* name : { "n", "s", "c" }) {
        const std::string text = ReadAll(dir / "kal" / (std::string(name) + ".txt"));
        EXPECT_EQ(text.rfind("[736.01.00 ]\r\n", 0), 0u) << name;
        EXPECT_NE(text.find("ENDE"), std::string::npos) << name;
        EXPECT_EQ(
            ReadAll(dir / "kal" / (std::string(name) + ".736")), ReadAll(dir / (std::string(name) + ".736")))
            << name;
    }
}

// A computation that refuses the settings is refused input; a sensor table that
// cannot be read is a file failure. Neither writes the file.
TEST_F(K11ctlTest, ComputationRefusalAndSensorTableFailureExitCodes)
{
    ASSERT_NO_FATAL_FAILURE(ForEachRefusedSetup([&](const char* name, const std::string& patched) {
        Result r = Run({ "compute", "b.736" });
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_FALSE(r.err.empty()) << name;
        EXPECT_EQ(ReadAll(dir / "b.736"), patched) << name;
    }));
    const std::string original = ReadAll(dir / "a.736");

    // The program without its sensor table.
    fs::create_directories(dir / "bin");
    // The copied program has only these two files next to it, without senstab.tab.
    for (const char* f : { "k11ctl", "qsnk11_d.rcc" })
        fs::copy_file(fs::path(K11_BIN_DIR) / f, dir / "bin" / f);
    // Later runs in this test use the copy.
    program = (dir / "bin/k11ctl").string();
    for (const std::vector<std::string>& args :
        { std::vector<std::string> { "compute", "a.736" }, { "set", "a.736", "range-end=90" } }) {
        Result r = Run(args);
        // A missing sensor table is a file failure: exit 1, a message naming senstab.tab, and
        // a.736 unchanged.
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("senstab.tab"), std::string::npos) << r.err;
        EXPECT_EQ(ReadAll(dir / "a.736"), original) << args[0];
    }
}

// Send and receive against the simulator: a COM number in the settings, and a path given for one run.
TEST_F(K11ctlTest, SendAndReceiveThroughTheSimulator)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    fs::create_directories(SettingsFile().parent_path());
    {
        std::ofstream conf(SettingsFile());
        // COM 3 is chosen in the settings and Port3 maps it to the simulator's link, so send,
        // read, write-long, read-long and online need no --port.
        conf << "[Setup-Protokoll]\nCOM=3\nPort3=" << sim.Link() << "\n";
    }
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "a.736", "sensor=3", "range-start=-50", "range-end=150", "tag=TT-01" }).code, 0);

    Result send = Run({ "send", "a.736" });
    ASSERT_EQ(send.code, 0) << send.err;
    EXPECT_NE(send.err.find("100 %"), std::string::npos) << send.err;

    // receive gets the link directly through --port instead of the COM setting.
    Result recv = Run({ "receive", "b.736", "--port", sim.Link() });
    ASSERT_EQ(recv.code, 0) << recv.err;
    const QJsonObject sent = Dump("a.736")["configuration"].toObject();
    const QJsonObject got = Dump("b.736")["configuration"].toObject();
    for (const char* key :
        { "input", "sensor", "range-start", "range-end", "tag", "unit", "filter", "falling" })
        EXPECT_EQ(got[key], sent[key]) << key;

    Result word = Run({ "read", "0x11", "--com", "3" });
    ASSERT_EQ(word.code, 0) << word.err;
    EXPECT_EQ(word.out, "65036\n"); // -50.0 degC in tenths as an unsigned word
    ASSERT_EQ(Run({ "write-long", "200", "0x12345678" }).code, 0);
    // 0x12345678 written as a long to word 200 reads back as 305419896 in decimal.
    EXPECT_EQ(Run({ "read-long", "200" }).out, "305419896\n");

    Result online = Run({ "online", "--count", "1" });
    ASSERT_EQ(online.code, 0) << online.err;
    // online prints the value with its unit and status, and the range -50..150 set above.
    EXPECT_NE(online.out.find("\u00b0C\tStatus: "), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("-50.0..150.0\u00b0C"), std::string::npos) << online.out;

    sim.Stop();
    // With the simulator stopped, read fails with exit 1 and a message.
    Result gone = Run({ "read", "0" });
    EXPECT_EQ(gone.code, 1);
    EXPECT_FALSE(gone.err.empty());
}

// Paths and values that must not make k11ctl replace, block on or write into
// anything but the regular file named; each case states the folder afterwards.
TEST_F(K11ctlTest, PathsAndTypedValuesAreHandledSafely)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    const std::string setup = ReadAll(dir / "a.736");
    // A FIFO and a symlink lie beside a.736; opening a FIFO without a peer on the other side
    // blocks, which the cases must not do.
    ASSERT_EQ(::mkfifo((dir / "p.736").c_str(), 0644), 0);
    fs::create_symlink("a.736", dir / "l.736");
    const std::string settings = ReadAll(SettingsFile());
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message; // part of stderr
    } cases[] = {
        { { "set", "a.736", "tag=A", "-o", "" }, 2, "[26710] Option -o braucht einen Wert" },
        { { "read", "0", "--port", "" }, 2, "[26710] Option --port braucht einen Wert" },
        { { "show", "p.736" }, 1, "p.736 ist keine reguläre Datei und kann nicht geöffnet werden." },
        { { "set", "a.736", "tag=A", "-o", "p.736" }, 1,
            "p.736 ist keine reguläre Datei und wird nicht überschrieben." },
        { { "print", "a.736", "-o", "p.736" }, 1, "p.736: not a regular file" },
        { { "set", "a.736", "point.1=100:0", "point.2=138.5:1:2:3" }, 2, "Ungültige Temperatur in Zeile 2!" },
        { { "set", "a.736", "point.1=nan:nan" }, 2, "Ungültiger Wert in Zeile 1!" },
        { { "set", "a.736", "range-end=1e999" }, 2, "invalid number for range-end" },
        { { "set", "a.736", "tag=中" }, 2, "Das Zeichen „中“ kann nicht gespeichert werden." },
        { { "set", "a.736", "line1=中文" }, 2, "Das Zeichen „中“ kann nicht gespeichert werden." },
        { { "set", "a.736", "comment=€中" }, 2, "Das Zeichen „中“ kann nicht gespeichert werden." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ::alarm(30);
        Result r = Run(c.args);
        ::alarm(0);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // After every case a.736, the FIFO, the symlink and the settings must be as they were
        // before.
        EXPECT_EQ(ReadAll(dir / "a.736"), setup);
        EXPECT_TRUE(fs::is_fifo(dir / "p.736"));
        EXPECT_TRUE(fs::is_symlink(dir / "l.736"));
        EXPECT_EQ(ReadAll(SettingsFile()), settings);
    }

    // A symlink is saved through to its file; comment lines are stored with CR LF.
    Result r = Run({ "set", "l.736", "tag=LINK", "comment=A\nB\rC" });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "l.736"));
    // a.736 is dumped, not l.736, to show the save reached the link's target; A\nB\rC is stored as
    // A\r\nB\r\nC.
    const QJsonObject dump = Dump("a.736");
    EXPECT_EQ(dump["configuration"].toObject()["tag"].toString().toStdString(), "LINK");
    EXPECT_EQ(dump["comment"].toString().toStdString(), "A\r\nB\r\nC");
    // The PDF goes the same way: through the link to its file.
    fs::create_symlink("out.pdf", dir / "pdf-link");
    ASSERT_EQ(Run({ "print", "a.736", "-o", "pdf-link" }).code, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "pdf-link"));
    EXPECT_EQ(ReadAll(dir / "out.pdf").rfind("%PDF", 0), 0u);
    fs::remove(dir / "pdf-link");
    fs::remove(dir / "out.pdf");
    // Only these names may remain: no temporary or backup file from any save, and out.pdf was
    // removed above.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    EXPECT_EQ(
        names, (std::set<std::string> { "a.736", "l.736", "p.736", "home", "profile", "stdout", "stderr" }));
}

TEST_F(K11ctlTest, SimulateTrimAndStateLeaveTheTransmitterAsAsked)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    const std::string link = sim.Link();

    // --seconds 0 ends the simulation at once; 12 mA is reported as code 32171, and the end is
    // announced on stderr.
    Result simulate = Run({ "simulate", "12", "--seconds", "0", "--port", link });
    ASSERT_EQ(simulate.code, 0) << simulate.err;
    EXPECT_EQ(simulate.out, "12.00 mA (code 32171)\n");
    EXPECT_NE(simulate.err.find("Die Simulation ist beendet"), std::string::npos) << simulate.err;
    // A current of 2.5 is refused with exit 2.
    EXPECT_EQ(Run({ "simulate", "2.5", "--port", link }).code, 2);

    // Without --apply, trim only reports the resulting points and says they were not written.
    Result shown = Run({ "trim", "--t4", "2", "--shift", "-1", "--port", link });
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("4 mA point\t4.0075 mA\n20 mA point\t19.9925 mA"), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("not written"), std::string::npos);
    // --t4 -28 is refused with exit 2.
    EXPECT_EQ(Run({ "trim", "--t4", "-28", "--port", link }).code, 2);
    ASSERT_EQ(Run({ "trim", "--t4", "2", "--shift", "-1", "--apply", "--port", link }).code, 0);

    Result state = Run({ "state", "--count", "2", "--port", link });
    ASSERT_EQ(state.code, 0) << state.err;
    EXPECT_EQ(state.out, "Messwert in Ordnung\nMesswert in Ordnung\n");

    // After stopping, the memory shows the simulation switched off, word 7 cleared and the applied
    // trim.
    ASSERT_TRUE(sim.Stop());
    const auto mem = sim.Memory();
    EXPECT_EQ(mem[0], 0x0005u); // simulation off again
    EXPECT_EQ(mem[7], 0u);
    // As with 0xFF02 in the procedure test, word 10 holds t4 + shift = 1 in its low byte and -1 in
    // its high byte.
    EXPECT_EQ(mem[10], 0xFF01u);
    // Word 13 rises by 10 and word 14 falls by 10 from 2296 and 23411, the start values these
    // checks assume.
    EXPECT_EQ(mem[13], 2296u + 10);
    EXPECT_EQ(mem[14], 23411u - 10);
    // With the simulator gone, state exits 1.
    Result gone = Run({ "state", "--port", link });
    EXPECT_EQ(gone.code, 1);
}

// A setup the computation refuses exits with 2 from send as from compute,
// and nothing is written to the transmitter.
TEST_F(K11ctlTest, SendRefusedByTheComputationExitsWithTwo)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    ASSERT_NO_FATAL_FAILURE(ForEachRefusedSetup([&](const char* name, const std::string&) {
        EXPECT_EQ(Run({ "compute", "b.736" }).code, 2) << name;
        // send exits 2 for every setup compute refuses, with a message on stderr.
        Result r = Run({ "send", "b.736", "--port", sim.Link() });
        EXPECT_EQ(r.code, 2) << name << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << name;
    }));
    // The unpatched setup still sends, so the simulator stayed usable throughout.
    EXPECT_EQ(Run({ "send", "a.736", "--port", sim.Link() }).code, 0);
}

// online --csv logs what it prints: the header, then one line per value with
// the output current of the transmitter's range.
TEST_F(K11ctlTest, OnlineLogsTheSimulatedSeriesAsCsv)
{
    SimProcess sim;
    // The simulator starts with --swing 0 and --temp 42.5, and every row must then read 42,5 °C.
    ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--swing", "0", "--temp", "42.5" }));
    Result r = Run({ "online", "--count", "3", "--csv", "log.csv", "--port", sim.Link() });
    ASSERT_EQ(r.code, 0) << r.err;
    double lo = 0, hi = 0;
    const std::size_t at = r.out.find("Messbereich: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The range is read from the printed text so the expected current can be computed.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "Messbereich: %lf..%lf", &lo, &hi), 2) << r.out;
    // The program's CSV form: byte order mark, semicolons, decimal comma, CR LF.
    std::istringstream csv(ReadAll(dir / "log.csv"));
    std::string line;
    std::getline(csv, line);
    // The header starts with the UTF-8 byte order mark and ends with the CR that getline leaves
    // before LF.
    EXPECT_EQ(line, "\xEF\xBB\xBFZeit;Messwert;Einheit;Strom_mA;Status\r");
    int rows = 0;
    while (std::getline(csv, line)) {
        ++rows;
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, ';');)
            f.push_back(c);
        ASSERT_EQ(f.size(), 5u) << line;
        EXPECT_EQ(f[0].size(), 25u) << f[0]; // 2026-12-13T23:59:59+01:00
        EXPECT_EQ(f[0][10], 'T') << f[0];
        EXPECT_EQ(f[1], "42,5");
        EXPECT_EQ(f[2], "\u00b0C");
        // The decimal comma is turned into a point for stod; the expected current is 4 + 16 ×
        // (42.5 − lo) / (hi − lo), 10.8 mA for a 0..100 range.
        std::replace(f[3].begin(), f[3].end(), ',', '.');
        EXPECT_NEAR(std::stod(f[3]), 4.0 + 16.0 * (42.5 - lo) / (hi - lo), 0.01) << line;
        EXPECT_EQ(f[4], "Messwert in Ordnung");
    }
    EXPECT_EQ(rows, 3);
    fs::create_directory(dir / "folder");
    // A folder as CSV target exits 1, and --csv with show is a usage error.
    EXPECT_EQ(Run({ "online", "--count", "1", "--csv", "folder", "--port", sim.Link() }).code, 1);
    EXPECT_EQ(Run({ "show", "log.csv", "--csv", "x.csv" }).code, 2);
}

// diff names the differing fields as the setup view does; 0 equal, 1 different, 2 trouble.
TEST_F(K11ctlTest, DiffListsTheDifferingFieldsOfTwoFiles)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "a.736", "tag=TT-01", "line1=Kessel" }).code, 0);
    // b.736 differs from a.736 in range end, direction and customer points, and the filter byte
    // differs too; exactly three differences are listed below.
    ASSERT_EQ(Run({ "set", "a.736", "range-end=150", "falling=1", "point.1=100:0", "point.2=120:50", "-o",
                      "b.736" })
                  .code,
        0);

    Result same = Run({ "diff", "a.736", "a.736" });
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "keine Unterschiede\n");

    Result d = Run({ "diff", "a.736", "b.736" });
    EXPECT_EQ(d.code, 1) << d.err;
    // Each line holds section, field, left value and right value, separated by tabs.
    EXPECT_EQ(d.out,
        "Eingang\tMessbereich\t0.0 .. 100.0\u00b0C\t0.0 .. 150.0\u00b0C\n"
        "Eingang\tFilterzeit\tByte 126 (nicht in der Tabelle)\tByte 232 (0.1 s)\n"
        "Ausgang\tKennlinie\tsteigend (4 mA bei Messbereichsanfang)\tfallend (20 mA bei "
        "Messbereichsanfang)\n");

    // With the files swapped, left is b.736 and its range reads 0.0 .. 150.0.
    Result j = Run({ "diff", "b.736", "a.736", "--json" });
    EXPECT_EQ(j.code, 1);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(j.out)).object();
    EXPECT_FALSE(o["equal"].toBool());
    EXPECT_EQ(o["left"].toString(), "b.736");
    const QJsonArray list = o["differences"].toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toObject()["field"].toString(), "Messbereich");
    EXPECT_EQ(list[0].toObject()["left"].toString(), QString::fromUtf8("0.0 .. 150.0\u00b0C"));

    // A single file, --device together with two files, a missing file and --json on show all exit
    // 2.
    for (const auto& args :
        std::vector<std::vector<std::string>> { { "diff", "a.736" }, { "diff", "a.736", "b.736", "--device" },
            { "diff", "a.736", "missing.736" }, { "show", "a.736", "--json" } })
        EXPECT_EQ(Run(args).code, 2) << args.back();
}

// Against the transmitter: equal after a send, different once a word was
// changed behind the program's back; nothing is written to the file.
TEST_F(K11ctlTest, DiffWithTheTransmitterSeesAChangeBehindTheProgramsBack)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "a.736", "range-start=-50", "range-end=150", "tag=TT-01" }).code, 0);
    ASSERT_EQ(Run({ "send", "a.736", "--port", sim.Link() }).code, 0);
    const std::string before = ReadAll(dir / "a.736");

    Result same = Run({ "diff", "a.736", "--device", "--port", sim.Link() });
    EXPECT_EQ(same.code, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "keine Unterschiede\n");

    ASSERT_EQ(Run({ "write", "18", "2000", "--port", sim.Link() }).code, 0); // range end 200.0 degC
    Result changed = Run({ "diff", "a.736", "--device", "--json", "--port", sim.Link() });
    EXPECT_EQ(changed.code, 1) << changed.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(changed.out)).object();
    // The transmitter's side is named device.
    EXPECT_EQ(o["right"].toString(), "device");
    const QJsonArray list = o["differences"].toArray();
    ASSERT_EQ(list.size(), 1) << changed.out;
    EXPECT_EQ(list[0].toObject()["field"].toString(), "Messbereich");
    EXPECT_EQ(list[0].toObject()["right"].toString(), QString::fromUtf8("-50.0 .. 200.0\u00b0C"));
    EXPECT_EQ(ReadAll(dir / "a.736"), before);

    sim.Stop();
    // A stopped simulator makes diff exit 2 for trouble, not 1 for a difference.
    EXPECT_EQ(Run({ "diff", "a.736", "--device", "--port", sim.Link() }).code, 2);
}

// A send followed by a compare with the transmitter is equal for every kind of
// setup; a new setup and the same after the input dialog's OK are not (the
// filter byte differs although both read "0.1").
TEST_F(K11ctlTest, DiffJudgesWhatASendWrites)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "a.736", "range-start=0", "-o", "b.736" }).code, 0);
    Result d = Run({ "diff", "a.736", "b.736" });
    EXPECT_EQ(d.code, 1) << d.err;
    EXPECT_EQ(d.out, "Eingang\tFilterzeit\tByte 126 (nicht in der Tabelle)\tByte 232 (0.1 s)\n");

    SimProcess sim;
    ASSERT_TRUE(sim.Start(K11_BIN_DIR));
    ASSERT_EQ(Run({ "new", "t.736" }).code, 0);
    ASSERT_EQ(Run({ "new", "s.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "s.736", "point.1=100:0", "point.2=138.5:100" }).code, 0);
    ASSERT_EQ(Run({ "new", "v.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "v.736", "cvd=100,3.9083e-3,-5.775e-7,0" }).code, 0);
    const struct {
        const char* file;
        const char* what;
        bool customer; // the transmitter switched to its customer linearization, received and sent back
    } cases[] = {
        { "t.736", "new setup", false },
        { "s.736", "customer table beside a standard sensor", false },
        { "v.736", "table from coefficients", false },
        { "t.736", "customer-linearized, received and sent back", true },
    };
    // Each setup is sent and then compared; the customer case first rewrites word 0 and goes
    // through receive and send again.
    for (const auto& c : cases) {
        ASSERT_EQ(Run({ "send", c.file, "--port", sim.Link() }).code, 0) << c.what;
        std::string file = c.file;
        if (c.customer) {
            // Type code 0xF: the table words the transmitter holds become its customer linearization.
            ASSERT_EQ(Run({ "write", "0", "0x0F05", "--port", sim.Link() }).code, 0);
            file = "r.736";
            ASSERT_EQ(Run({ "receive", file, "--port", sim.Link() }).code, 0) << c.what;
            ASSERT_EQ(Run({ "send", file, "--port", sim.Link() }).code, 0) << c.what;
        }
        Result same = Run({ "diff", file, "--device", "--port", sim.Link() });
        EXPECT_EQ(same.code, 0) << c.what << "\n" << same.out << same.err;
        EXPECT_EQ(same.out, "keine Unterschiede\n") << c.what;
    }
}

// Four transmitters at once, one with a line that fails in the middle of the
// send: the others are configured, the table names the failed one, exit 1.
TEST_F(K11ctlTest, BatchConfiguresFourTransmittersAndReportsTheFaultyOne)
{
    SimProcess sims[4];
    for (int i = 0; i < 4; ++i) {
        std::vector<std::string> args;
        if (i == 2)
            args = { "--drop", "30:1000" }; // replies to word 30 never come back
        ASSERT_TRUE(sims[i].Start(K11_BIN_DIR, args));
    }
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Run({ "set", "a.736", "tag=TT-0" + std::to_string(i),
                          "range-end=" + std::to_string(120 + i), "-o", "s" + std::to_string(i) + ".736" })
                      .code,
            0);
    {
        std::ofstream plan(dir / "plan.csv");
        // Plan: a header line, a comment line, three sends and one receive, with fields separated
        // by semicolons.
        plan << "Port;Datei\n# comment\n"
             << sims[0].Link() << ";s0.736\n"
             << sims[1].Link() << ";s1.736\n"
             << sims[2].Link() << ";s2.736\n"
             << sims[3].Link() << ";receive;r3.736\n";
    }
    Result r = Run({ "batch", "plan.csv", "--json" });
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    const QJsonArray rows = o["rows"].toArray();
    ASSERT_EQ(rows.size(), 4) << r.out;
    const char* results[] = { "ok", "ok", "failed", "ok" };
    const char* tags[] = { "TT-00", "TT-01", "TT-02", "??" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].toObject()["result"].toString().toStdString(), results[i]) << i << r.out;
        EXPECT_EQ(rows[i].toObject()["tag"].toString().toStdString(), tags[i]) << i;
        EXPECT_EQ(rows[i].toObject()["port"].toString().toStdString(), sims[i].Link());
    }
    EXPECT_FALSE(rows[2].toObject()["messages"].toArray().isEmpty());
    // failed counts the failed rows; one failed row makes the exit 1.
    EXPECT_EQ(o["failed"].toInt(), 1);
    // Each live line names its port; the received setup was saved.
    for (const auto& sim : sims)
        EXPECT_NE(r.err.find(sim.Link()), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "r3.736"));

    // The transmitters hold what was sent to them.
    for (int i = 0; i < 2; ++i) {
        Result d = Run({ "diff", "s" + std::to_string(i) + ".736", "--device", "--port", sims[i].Link() });
        EXPECT_EQ(d.code, 0) << i << d.out << d.err;
    }

    // The table without --json; a plan that cannot be used is refused before anything runs.
    {
        std::ofstream plan(dir / "two.csv");
        // Commas also work as separators and no header is needed; the files are crossed over, so
        // each transmitter gets the other's setup.
        plan << sims[0].Link() << ",s1.736\n" << sims[1].Link() << ",s0.736\n";
    }
    Result table = Run({ "batch", "two.csv" });
    EXPECT_EQ(table.code, 0) << table.out << table.err;
    EXPECT_EQ(table.out.rfind("Port", 0), 0u) << table.out;
    EXPECT_NE(table.out.find("TT-01"), std::string::npos) << table.out;
    // Refused plans: too many fields, the same port twice, no rows, and the same receive file
    // twice.
    for (const char* bad :
        { "x;y;z;w\n", "p;a.736\np;b.736\n", "# nothing\n", "p;receive;o.736\nq;receive;o.736\n" }) {
        std::ofstream(dir / "bad.csv") << bad;
        EXPECT_EQ(Run({ "batch", "bad.csv" }).code, 2) << bad;
    }
}

// A plan that names a port or a file twice, in whatever spelling, is refused
// before anything runs: names are compared after resolving links, relative
// folders and COM numbers.
TEST_F(K11ctlTest, BatchRefusesAPortOrFileNamedTwice)
{
    std::ofstream(dir / "tty") << "";
    fs::create_symlink(dir / "tty", dir / "link");
    fs::create_directories(dir / "sub");
    fs::create_directory_symlink(dir, dir / "same");
    fs::create_directories(SettingsFile().parent_path());
    // Port3 maps COM3 to the file tty, so COM3 and same/tty name the same port.
    std::ofstream(SettingsFile()) << "[Setup-Protokoll]\nPort3=" << Path("tty") << "\n";
    const struct {
        const char* plan;
        const char* line;
    } cases[] = {
        { "p1;receive;o.736\np2;receive;./o.736\n", "line 2" },
        { "p1;receive;o.736\np2;receive;same/o.736\n", "line 2" },
        { "p1;receive;sub/../o.736\np2;receive;o.736\n", "line 2" },
        { "p1;a.736\np2;receive;./a.736\n", "line 2" },
        { "p1;receive;a.736\np2;a.736\n", "line 2" },
        { "p1;a.736\n./p1;b.736\n", "line 2" },
        { "tty;a.736\n# comment\nlink;b.736\n", "line 3" },
        { "COM3;a.736\nsame/tty;b.736\n", "line 2" },
    };
    // Each plan must exit 2, name the line of the second use counting comment lines, print nothing
    // on stdout and create neither file.
    for (const auto& c : cases) {
        // The temporary stream writes and closes at the end of the statement, before the run.
        std::ofstream(dir / "plan.csv") << c.plan;
        Result r = Run({ "batch", "plan.csv" });
        EXPECT_EQ(r.code, 2) << c.plan << r.out << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.plan << r.err;
        EXPECT_TRUE(r.out.empty()) << c.plan << r.out;
        EXPECT_FALSE(fs::exists(dir / "o.736")) << c.plan;
        EXPECT_FALSE(fs::exists(dir / "a.736")) << c.plan;
    }
}

// Ctrl-C cancels every row as a confirmed cancel does: the rows end as
// cancelled, a cancelled receive writes no file, the exit status is 1.
TEST_F(K11ctlTest, BatchCtrlCCancelsEveryRow)
{
    SimProcess sims[2];
    for (auto& sim : sims)
        ASSERT_TRUE(sim.Start(K11_BIN_DIR, { "--delay", "40" }));
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    std::ofstream(dir / "plan.csv") << sims[0].Link() << ";a.736\n" << sims[1].Link() << ";receive;r.736\n";
    const fs::path out = dir / "stdout";
    // Started by hand instead of through Run, because the parent must signal the child while it
    // runs; stderr is discarded and only K11_PROFILE_DIR is set.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("K11_PROFILE_DIR", (dir / "profile").c_str(), 1);
        if (::chdir(dir.c_str()) != 0 || !std::freopen(out.c_str(), "w", stdout)
            || !std::freopen("/dev/null", "w", stderr))
            ::_exit(126);
        ::execl(program.c_str(), program.c_str(), "batch", "plan.csv", "--json", nullptr);
        ::_exit(127);
    }
    ::poll(nullptr, 0, 2500);
    ::kill(pid, SIGINT);
    // The parent waits 2.5 seconds with poll and then sends SIGINT; the program must still exit
    // normally with 1.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const QJsonArray rows
        = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(out)))["rows"].toArray();
    ASSERT_EQ(rows.size(), 2) << ReadAll(out);
    for (const auto& row : rows)
        EXPECT_EQ(row.toObject()["result"].toString(), "cancelled") << ReadAll(out);
    // The cancelled receive leaves no r.736.
    EXPECT_FALSE(fs::exists(dir / "r.736"));
    // Each row ends with what it left, as its transfer recorded it.
    const std::map<QString, std::string> last {
        { "not-written", "Der Messumformer wurde nicht beschrieben" },
        { "incomplete", "Das Setup im Messumformer ist unvollst\xC3\xA4ndig" },
        { "complete", "Das Setup wurde vollst\xC3\xA4ndig in den Messumformer geschrieben" },
    };
    // The send row may have stopped before, during or after writing; whichever state written
    // names, the last message must begin with the matching text.
    const QJsonObject sendRow = rows[0].toObject();
    const QString written = sendRow["written"].toString();
    ASSERT_TRUE(last.count(written)) << ReadAll(out);
    const QJsonArray messages = sendRow["messages"].toArray();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().toString().toStdString().rfind(last.at(written), 0), 0u) << ReadAll(out);
    EXPECT_EQ(rows[1].toObject()["written"].toString(), "not-written");
    EXPECT_EQ(rows[1].toObject()["messages"].toArray().last().toString().toStdString(),
        "Es wurde keine Datei geschrieben.");
}

} // namespace

// The customer table from certificate coefficients, exported as CSV and
// imported again: the setup stays byte for byte the same; a malformed file is
// refused and changes nothing.
TEST_F(K11ctlTest, CustomerTableFromCoefficientsAndCsv)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    ASSERT_EQ(Run({ "set", "a.736", "range-start=-200", "range-end=850" }).code, 0);
    // points=22 sets how many points are computed from the coefficients, with the last one at the
    // range end 850.
    Result r = Run({ "set", "a.736", "cvd=100,3.9083E-3,-5.775E-7,-4.183E-12,points=22" });
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray points = Dump("a.736")["customer-table"].toObject()["points"].toArray();
    ASSERT_EQ(points.size(), 22);
    // The first point is 18.5201 Ohm and the last 390.4811 Ohm at 850.
    EXPECT_NEAR(points[0].toObject()["value"].toDouble(), 18.5201, 1e-4);
    EXPECT_NEAR(points[21].toObject()["value"].toDouble(), 390.4811, 1e-4);
    EXPECT_EQ(points[21].toObject()["temperature"].toDouble(), 850.0);

    r = Run({ "table-export", "a.736", "a.csv" });
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string csv = ReadAll(dir / "a.csv");
    // The export has a byte order mark, a header, decimal commas, semicolons and CR LF line ends.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBFR / Ohm;T / \xC2\xB0"
                        "C\r\n18,5201;-200\r\n",
                  0),
        0u)
        << csv;
    ASSERT_EQ(Run({ "set", "a.736", "table=a.csv", "-o", "b.736" }).code, 0);
    // Importing the exported table gives a file identical to a.736.
    EXPECT_EQ(ReadAll(dir / "b.736"), ReadAll(dir / "a.736"));

    const std::string before = ReadAll(dir / "a.736");
    const struct {
        std::vector<std::string> args;
        int code;
        const char* message;
    } refusals[] = {
        { { "table=bad.csv" }, 2, "Dateizeile 3: Die Zeilen verwenden verschiedene Trennzeichen" },
        { { "table=missing.csv" }, 1, "missing.csv" },
        { { "table=empty.csv" }, 2, "Dateizeile 1: Die Datei enth\xC3\xA4lt keine Punkte" },
        { { "table=marks.csv" }, 2, "Dateizeile 4: Das Dezimalzeichen ist nicht eindeutig" },
        { { "table=falling.csv" }, 2, "Dateizeile 3: Fehler in der Tabelle" },
        { { "table=big.csv" }, 2,
            "h\xC3\xB6"
            "chstens 64 KB" },
        { { "table=huge.csv" }, 2,
            "Dateizeile 3: Ung\xC3\xBCltiger Wert in Zeile 2, Spalte \xE2\x80\x9ET / \xC2\xB0"
            "C\xE2\x80\x9C" },
        { { "cvd=1e308,3.9083E-3,-5.775E-7,-4.183E-12" }, 2,
            "Ung\xC3\xBCltiger Wert in Zeile 1, Spalte \xE2\x80\x9ER / Ohm\xE2\x80\x9C" },
        { { "cvd=100,1,2" }, 2, "expected cvd=R0,A,B,C" },
        { { "cvd=100,3.9083E-3,-5.775E-7,-4.183E-12,points=41" }, 2, "zwischen 2 und 40" },
        { { "cvd=100,3.9083E-3,-5.775E-7,-4.183E-12", "point.1=1:2" }, 2, "exclude each other" },
    };
    // bad.csv changes separator in its third line.
    std::ofstream(dir / "bad.csv") << "R / Ohm;T / \xB0"
                                      "C\n100;0\n110,5\n";
    const std::string head = "R / Ohm;T / \xC2\xB0"
                             "C\n";
    std::ofstream(dir / "empty.csv") << head;
    std::ofstream(dir / "marks.csv") << head << "100.5;0\n\n110,5;10\n";
    // Resistance falls from 110 to 100 while the temperature rises.
    std::ofstream(dir / "falling.csv") << head << "110;0\n100;10\n";
    // Newlines pad the file to 65537 bytes, one byte above 64 KB.
    std::ofstream(dir / "big.csv") << head << std::string(65537 - head.size(), '\n');
    // 1e300 is refused as a temperature value.
    std::ofstream(dir / "huge.csv") << head << "100;0\n110;1e300\n";
    // Each refusal keeps a.736 unchanged; only the missing table file exits 1, the others exit 2.
    for (const auto& c : refusals) {
        std::vector<std::string> args { "set", "a.736" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Run(args);
        EXPECT_EQ(r.code, c.code) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadAll(dir / "a.736"), before) << c.args[0];
    }
    // Exporting into a folder that does not exist exits 1.
    EXPECT_EQ(Run({ "table-export", "a.736", "nodir/x.csv" }).code, 1);
}

// --lang chooses the module of one run; a refusal names the same text id in
// either language, whether it is found before the module is loaded or after.
TEST_F(K11ctlTest, LanguageOfTheRunAndTheIdOfARefusal)
{
    ASSERT_EQ(Run({ "new", "a.736" }).code, 0);
    Result en = Run({ "--lang", "en", "show", "a.736" });
    ASSERT_EQ(en.code, 0) << en.err;
    EXPECT_NE(en.out.find("Measuring range:"), std::string::npos) << en.out;
    EXPECT_EQ(en.out.find("Messbereich"), std::string::npos) << en.out;
    const std::string settings = ReadAll(SettingsFile());
    EXPECT_NE(settings.find("DLL=QSNK11_D.DLL"), std::string::npos) << "the run's choice is not stored";

    struct Case {
        std::vector<std::string> args;
        std::string err; // all of stderr
    } cases[] = {
        { { "--lang", "en", "frobnicate" },
            "k11ctl: [26715] unknown command frobnicate\nTry 'k11ctl --help'.\n" },
        { { "frobnicate" },
            "k11ctl: [26715] unbekannter Befehl frobnicate\n„k11ctl --help“ zeigt den Aufruf.\n" },
        { { "--bogus", "--lang", "en" }, "k11ctl: [26711] unknown option --bogus\nTry 'k11ctl --help'.\n" },
        { { "--lang", "de", "read", "300" },
            "k11ctl: [26733] Adresse muss 0..255 sein: 300\n„k11ctl --help“ zeigt den Aufruf.\n" },
        { { "--lang", "fr", "show", "a.736" },
            "k11ctl: [26732] --lang muss de oder en sein\n„k11ctl --help“ zeigt den Aufruf.\n" },
    };
    // Each refusal exits 2 and prints exactly this stderr: the bracketed id is the same in either
    // language, and a --lang given after the refused option still chooses the language.
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, c.err);
    }
    Result help = Run({ "--lang", "en", "--help" });
    // English help starts with the usage line and lists the --lang option.
    EXPECT_EQ(help.out.rfind("Usage: k11ctl [options] COMMAND [ARGS]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--lang de|en"), std::string::npos);
}
