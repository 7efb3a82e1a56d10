/*
 * Exercises the text parsers of a language module (string tables, tab-nested menus, toolbars and
 * accelerators) and the brand choice drawn from the title string. Each parser fills its table and
 * skips malformed lines while keeping the good ones. It writes their count through the int pointer
 * and, as the cases show, returns false once any bad line was counted.
 */
#include <gtest/gtest.h>

#include "base/Brand.h"
#include "base/ModuleText.h"

TEST(ModuleText, StringTableKeepsTextsExactlyAndDecodesEscapes)
{
    StringTable t;
    int bad = -1;
    // CRLF endings, blank lines and '#' comments are accepted. Trailing tabs and spaces stay, \n
    // and \t decode, a doubled backslash gives one, and the unknown \x stays as written.
    EXPECT_TRUE(
        ParseStringTable("# comment\r\n\n21304\tZeit\\nEnde\t \r\n21627\t\\tStrg+Z\n21310\tVorgang: \n"
                         "100\tC:\\\\pfad\\x\n",
            t, &bad));
    // bad starts at -1, so 0 shows the count is written on success too.
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(*t.Find(21304), "Zeit\nEnde\t ");
    EXPECT_EQ(*t.Find(21627), "\tStrg+Z");
    EXPECT_EQ(*t.Find(21310), "Vorgang: ");
    EXPECT_EQ(*t.Find(100), "C:\\pfad\\x");
}

TEST(ModuleText, MalformedStringLinesAreCountedAndSkipped)
{
    StringTable t;
    int bad = 0;
    // The bad lines are a non-numeric id, a line without a tab, and an id too large to accept, so
    // only 21301 is stored.
    EXPECT_FALSE(ParseStringTable("abc\tx\n21300 ohne Tab\n99999999\tzu groß\n21301\tgut\n", t, &bad));
    EXPECT_EQ(bad, 3);
    EXPECT_EQ(t.Size(), 1u);
}

TEST(ModuleText, MenusNestByTabs)
{
    MenuTable menus;
    int bad = -1;
    // A [number] line opens a menu, unindented lines are popups, and each tab nests one level. '-'
    // is a separator and a line without a number is a nested popup; after the deeper Eins, Ende is
    // back at level one.
    ASSERT_TRUE(
        ParseMenus("[1004]\n&Datei\n\t57600\t&Neu\\tStrg+N\n\t-\n\tUnter\n\t\t1\tEins\n\t57665\tEnde\n"
                   "&Hilfe\n\t57664\tInfo\n[1003]\n&Datei\n",
            menus, &bad));
    EXPECT_EQ(bad, 0);
    const auto& m = menus.at(1004);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].kind, MenuEntry::Popup);
    ASSERT_EQ(m[0].entries.size(), 4u);
    EXPECT_EQ(m[0].entries[0].command, 57600u);
    EXPECT_EQ(m[0].entries[0].text, "&Neu\tStrg+N");
    EXPECT_EQ(m[0].entries[1].kind, MenuEntry::Separator);
    ASSERT_EQ(m[0].entries[2].entries.size(), 1u);
    EXPECT_EQ(m[0].entries[2].entries[0].command, 1u);
    EXPECT_EQ(m[0].entries[3].command, 57665u);
    EXPECT_EQ(m[1].entries[0].command, 57664u);
    EXPECT_EQ(menus.at(1003).size(), 1u);
}

TEST(ModuleText, MenuLinesOutsideAMenuOrTooDeepAreBad)
{
    MenuTable menus;
    int bad = 0;
    // There are four bad lines: an entry before any header, an entry two levels deep with no popup
    // above it, a non-numeric command and a non-numeric header.
    EXPECT_FALSE(
        ParseMenus("\t1\tvor dem Kopf\n[1004]\n\t\t2\tzu tief\n&Datei\n\tx\ty\n[abc]\n", menus, &bad));
    EXPECT_EQ(bad, 4);
}

TEST(ModuleText, ToolbarsAndAccelerators)
{
    ToolbarTable bars;
    int bad = -1;
    // '-' is kept as an entry with command 0; only xyz counts as bad.
    EXPECT_FALSE(ParseToolbars("[1004]\n57600\n-\n513\nxyz\n", bars, &bad));
    EXPECT_EQ(bad, 1);
    ASSERT_EQ(bars.at(1004).size(), 3u);
    EXPECT_EQ(bars.at(1004)[1].command, 0u);
    EXPECT_EQ(bars.at(1004)[2].command, 513u);

    AcceleratorTable acc;
    // F5 without a command and a command without keys are the two bad lines.
    EXPECT_FALSE(ParseAccelerators("[1004]\nCtrl+N\t57600\nShift+F1\t57669\nF5\n\t1\n", acc, &bad));
    EXPECT_EQ(bad, 2);
    ASSERT_EQ(acc.at(1004).size(), 2u);
    EXPECT_EQ(acc.at(1004)[1].keys, "Shift+F1");
    EXPECT_EQ(acc.at(1004)[1].command, 57669u);
}

TEST(Brand, TitleWithoutOrvaMeansTheSecondBrand)
{
    StringTable t;
    EXPECT_TRUE(IsForeignLanguage(t)) << "missing title";
    t.Set(IDS_APP_TITLE, "RA-X K11");
    EXPECT_TRUE(IsForeignLanguage(t));
    t.Set(IDS_APP_TITLE, "orva qSENTO K11");
    EXPECT_TRUE(IsForeignLanguage(t)) << "the test is case-sensitive";
    t.Set(IDS_APP_TITLE, "ORVA qSENTO K11");
    EXPECT_FALSE(IsForeignLanguage(t));

    EXPECT_EQ(ChooseSettingsLocation(false).key, "ORVA");
    EXPECT_EQ(ChooseSettingsLocation(false).profileName, "ORVA-qSENTO K11 pt Setup-Programm");
    EXPECT_EQ(ChooseSettingsLocation(true).key, "OEM");
    EXPECT_EQ(ChooseSettingsLocation(true).profileName, "RA-X K11 pt Setup-Programm");
    EXPECT_EQ(ProductTitle(true), "RA-X K11 Petite");
    EXPECT_EQ(ProductTitle(false), "qSENTO K11 Petite");
}
