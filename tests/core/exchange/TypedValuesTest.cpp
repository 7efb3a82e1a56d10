/*
 * Checks that typed text reaches the setup document only when it passes strict number and storage
 * rules. StrictNumber::Parse is tested alone against a table of accepted and refused spellings.
 * The fixture builds a new OrSetup_482_Doc on services whose numbered texts read "<id>", so each
 * expected message shows which texts it joins. Customer table cells go through CKundLinAustausch,
 * which loads rows from CKundLinMani, takes typed rows and writes them back only in Exchange. Text
 * fields go through the Ddx setters of CKonfigParamData, CDateiInfo and CDateiInfoTextData, which
 * report refusals through a message string.
 */
#include <gtest/gtest.h>

#include "base/MemProfile.h"
#include "base/Services.h"
#include "base/StrictNumber.h"
#include "calc/CKundLinAustausch.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Fixture holding one new setup document per test, wired to a string table, a recording
// interaction and a fake clock.
struct TypedValuesTest : ::testing::Test {
    TypedValuesTest()
    {
        // Each of these ids reads back as "<id>", and 22193 holds a format whose %s receives the
        // refused character, so the expected messages below can be compared exactly.
        for (unsigned id : { 21376u, 21388u, 21389u, 21802u, 21827u, 21828u, 21829u, 21830u, 21831u })
            strings.Set(id, "<" + std::to_string(id) + ">");
        strings.Set(22193, "Das Zeichen „%s“ kann nicht gespeichert werden.");
        doc.OnNewDocument();
    }

    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    FakeClock clock;
    // Members are built in declaration order, so the profile, strings, interaction and clock exist
    // before services takes them, and services exists before the document; the constructor body
    // runs after all of them.
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    OrSetup_482_Doc doc { services };
};

TEST(StrictNumber, OneRuleForTypedNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        { "138.5", true, 138.5 },
        { "138,5", true, 138.5 },
        { "  -12.25\t", true, -12.25 },
        { "+3", true, 3.0 },
        { "5.", true, 5.0 },
        { ".5", true, 0.5 },
        { "-0", true, 0.0 },
        { "2.5e2", true, 250.0 },
        { "1E-3", true, 0.001 },
        { "", false, 0 },
        { " ", false, 0 },
        { "1:2:3", false, 0 },
        { "12 Ohm", false, 0 },
        { "1.2.3", false, 0 },
        { "1,2.3", false, 0 },
        { "1 2", false, 0 },
        { "--1", false, 0 },
        { ".", false, 0 },
        { "e5", false, 0 },
        { "1e", false, 0 },
        { "1e+", false, 0 },
        { "nan", false, 0 },
        { "NaN", false, 0 },
        { "-inf", false, 0 },
        { "infinity", false, 0 },
        { "0x1A", false, 0 },
        { "1e400", false, 0 },
    };
    for (const Case& c : cases) {
        // Preset to -1.0, a value no accepted case expects, so a parse that reports success
        // without writing cannot match; the value is only compared for accepted cases.
        double v = -1.0;
        EXPECT_EQ(StrictNumber::Parse(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            // Exact comparison holds because each accepted text and its literal round to the same
            // double, for example "1E-3" and 0.001.
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
    }
}

// A customer table cell that is not a number is refused with its column's
// message and nothing is stored; before, "1:2:3" read as 1 and "nan" as empty.
TEST_F(TypedValuesTest, CustomerTableCellsAreReadStrictly)
{
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    ASSERT_NE(mani, nullptr);
    struct Case {
        int row;
        const char* value;
        const char* temperature;
        std::string message;
    } cases[] = {
        { 2, "138.5", "1:2:3", "<21829> 2!\n<21828>" },
        { 1, "nan", "nan", "<21827> 1!\n<21828>" },
        { 2, "138.5 Ohm!", "100", "<21827> 2!\n<21828>" }, // a unit, then text
        { 2, "138,5", "inf", "<21829> 2!\n<21828>" },
        { 2, "1.3.8", "100", "<21827> 2!\n<21828>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + ":" + c.temperature);
        CKundLinAustausch editor(services);
        editor.Load(*mani);
        // Row 1 always gets valid numbers, so the only bad cell in a case is the one set next, or
        // row 1 itself when c.row is 1 and the pair replaces it.
        editor.SetRow(1, "100", "0");
        editor.SetRow(c.row, c.value, c.temperature);
        std::string message;
        EXPECT_FALSE(editor.Exchange(*mani, message));
        // The message names the value column's text 21827 or the temperature column's text 21829
        // with the row number, then 21828; with both cells bad, as in "nan"/"nan", the value
        // column is reported.
        EXPECT_EQ(message, c.message);
        // Value 0 keeps 111111.0, the value it had before the edit, so a refused exchange stores
        // no row at all.
        EXPECT_EQ(mani->GetValue(0), 111111.0);
    }

    // Typing the row again with numbers takes the refusal back.
    CKundLinAustausch editor(services);
    editor.Load(*mani);
    editor.SetRow(1, "100", "0");
    editor.SetRow(2, "138.5", "1:2:3");
    // The second SetRow for row 2 replaces the first, and blanks around " 100 " are accepted as
    // StrictNumber allows.
    editor.SetRow(2, "138,5", " 100 ");
    std::string message;
    ASSERT_TRUE(editor.Exchange(*mani, message)) << message;
    // Row 2 is stored at index 1: rows count from 1, stored values from 0.
    EXPECT_DOUBLE_EQ(mani->GetValue(1), 138.5);
    EXPECT_DOUBLE_EQ(mani->GetTemperature(1), 100.0);
}

// Text that Windows-1252 cannot hold is refused with the character named,
// not with the length message of its field.
TEST_F(TypedValuesTest, CharactersThatCannotBeStoredAreNamed)
{
    CKonfigParamData& konfig = *doc.GetKonfig();
    CDateiInfo info;
    CDateiInfoTextData text;
    struct Case {
        const char* field;
        std::string value;
        std::string message;
    } cases[] = {
        { "tag", "中", "Das Zeichen „中“ kann nicht gespeichert werden." },
        { "tag", "TT-€-中", "Das Zeichen „中“ kann nicht gespeichert werden." },
        { "tag", "ABCDEFGHIJK", "<21802>" },
        { "line1", "中文", "Das Zeichen „中“ kann nicht gespeichert werden." },
        { "line2", std::string(41, 'x'), "<21389>" },
        { "comment", "€中", "Das Zeichen „中“ kann nicht gespeichert werden." },
        { "comment", "bad \xC3", "Das Zeichen „\xEF\xBF\xBD“ kann nicht gespeichert werden." },
        { "comment", std::string(2510, 'x'), "<21376>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        std::string message;
        // For "line1" and "line2", c.field[4] - '1' gives the line index 0 or 1.
        bool ok;
        if (std::string(c.field) == "tag")
            ok = konfig.DdxSetTagNumber(services, c.value, message);
        else if (std::string(c.field) == "comment")
            ok = text.DdxSetText(services, c.value, message);
        else
            ok = info.DdxSetTextLine(services, c.field[4] - '1', c.value, message);
        EXPECT_FALSE(ok);
        // Only characters Windows-1252 cannot hold are named: in "TT-€-中" the euro sign fits and
        // only 中 is named, and the lone byte of "bad \xC3" is named as the replacement character
        // U+FFFD.
        EXPECT_EQ(message, c.message);
    }
    std::string message;
    EXPECT_TRUE(konfig.DdxSetTagNumber(services, "TT-€", message)) << message;
}

TEST_F(TypedValuesTest, CommentLineBreaksAreStoredAsCrLf)
{
    struct Case {
        std::string typed;
        std::string stored;
    } cases[] = {
        { "A\nB\nC", "A\r\nB\r\nC" },
        { "A\r\nB\r\nC", "A\r\nB\r\nC" },
        { "A\rB\rC", "A\r\nB\r\nC" },
        { "A\n\r\nB\r", "A\r\n\r\nB\r\n" },
        { "no break", "no break" },
    };
    // Each case gets a new CDateiInfoTextData so it never sees the previous text; LF, CR and CRLF
    // each count as one break, so "A\n\r\nB\r" holds an LF, a CRLF and a trailing CR, three
    // breaks.
    for (const Case& c : cases) {
        CDateiInfoTextData text;
        std::string message;
        ASSERT_TRUE(text.DdxSetText(services, c.typed, message)) << message;
        EXPECT_EQ(text.GetText(), c.stored);
    }
    // The limit counts the stored form: 1254 LF breaks become 2508 bytes.
    CDateiInfoTextData text;
    std::string message;
    // 1254 breaks store as 2508 bytes, and "x" makes 2509, which is accepted; 1255 breaks store as
    // 2510 bytes and are refused, like the 2510-character comment refused with <21376>.
    EXPECT_TRUE(text.DdxSetText(services, std::string(1254, '\n') + "x", message));
    EXPECT_FALSE(text.DdxSetText(services, std::string(1255, '\n'), message));
}

} // namespace
