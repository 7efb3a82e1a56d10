/*
 * Checks that InitProfileDefaults writes each start-up default into an in-memory profile when the
 * entry is missing or holds its sentinel, and leaves any other value alone. One table row per
 * entry drives all the tests. The helpers write and read a row's value as int or text according to
 * its variant alternative. A second run must leave the profile unchanged.
 */
#include <gtest/gtest.h>

#include <variant>

#include "base/MemProfile.h"
#include "base/ProfileDefaults.h"

namespace {

// One start-up default: the value written when the entry is missing or holds
// its sentinel, and a user value that must survive.
struct DefaultCase {
    const char* section;
    const char* key;
    MemProfile::Value sentinel; // int sentinel, or "" for texts
    // This is the value expected after initialization; its alternative also decides whether Read
    // asks for an int or a text.
    MemProfile::Value written;
    MemProfile::Value userValue;
};

// The empty-profile test compares the entry count with this table, so every default needs a row.
// The directory defaults are the program directory passed in, /opt/k11/, followed by setdaten.
const DefaultCase kCases[] = {
    { "Landessprache", "Name", std::string(), std::string("Deutsch"), std::string("English") },
    { "Landessprache", "DLL", std::string(), std::string("QSNK11_D.DLL"), std::string("QSNK11_E.DLL") },
    { "Landessprache", "Hilfe", std::string(), std::string("QSNK11_D.HLP"), std::string("QSNK11_E.HLP") },
    { "Sprachen_DLLs", "Anzahl", 0, 1, 2 },
    { "Sprachen_DLLs", "Name0", std::string(), std::string("Deutsch"), std::string("English") },
    { "Sprachen_DLLs", "DLL0", std::string(), std::string("QSNK11_D.DLL"), std::string("QSNK11_E.DLL") },
    { "Sprachen_DLLs", "Hilfe0", std::string(), std::string("QSNK11_D.HLP"), std::string("QSNK11_E.HLP") },
    { "Setup-Protokoll", "COM", -2, -1, 3 },
    { "Settings", "ProgramStyle", -1, 0, 1 },
    { "Settings", "UNDO", -1, 10, 0 },
    { "Zugriff", "Passwort", std::string(), std::string(), std::string("geheim") },
    { "Settings", "LastVisited", std::string(), std::string("/opt/k11/setdaten"), std::string("/home/u") },
    { "Geraete_Bibliothek", "DIR", std::string(), std::string("/opt/k11/setdaten"), std::string("/srv/lib") },
    { "Geraete_Bibliothek", "BASENAME", std::string(), std::string("$$"), std::string("AB") },
};

void Write(MemProfile& p, const DefaultCase& c, const MemProfile::Value& v)
{
    if (const int* i = std::get_if<int>(&v))
        p.WriteInt(c.section, c.key, *i);
    else
        p.WriteString(c.section, c.key, std::get<std::string>(v));
}

// The fallbacks -12345 and <missing> match no expected value, so an entry that was never written
// fails the comparison.
MemProfile::Value Read(const MemProfile& p, const DefaultCase& c)
{
    if (std::holds_alternative<int>(c.written))
        return p.GetInt(c.section, c.key, -12345);
    return p.GetString(c.section, c.key, "<missing>");
}

std::string Name(const DefaultCase& c)
{
    return std::string(c.section) + "/" + c.key;
}

} // namespace

TEST(InitProfileDefaults, FillsAnEmptyProfileWithEveryDefault)
{
    MemProfile p;
    ASSERT_TRUE(InitProfileDefaults(p, "/opt/k11/"));
    for (const DefaultCase& c : kCases) {
        EXPECT_TRUE(p.Contains(c.section, c.key)) << Name(c);
        EXPECT_EQ(Read(p, c), c.written) << Name(c);
    }
    EXPECT_EQ(p.Values().size(), std::size(kCases));
}

TEST(InitProfileDefaults, ReplacesOnlyTheSentinel)
{
    for (const DefaultCase& c : kCases) {
        // A fresh profile for each row, so only that entry's handling is seen.
        MemProfile sentinel;
        Write(sentinel, c, c.sentinel);
        InitProfileDefaults(sentinel, "/opt/k11/");
        EXPECT_EQ(Read(sentinel, c), c.written) << Name(c) << " holding its sentinel";

        MemProfile user;
        Write(user, c, c.userValue);
        InitProfileDefaults(user, "/opt/k11/");
        EXPECT_EQ(Read(user, c), c.userValue) << Name(c) << " holding a user value";
    }
}

TEST(InitProfileDefaults, IntegersOnlyReactToTheirOwnSentinel)
{
    // -1 means "no port" and is kept; only -2 is replaced. 0 undo steps is a valid choice.
    MemProfile p;
    p.WriteInt("Setup-Protokoll", "COM", -1);
    p.WriteInt("Settings", "UNDO", 0);
    // The sentinel of Anzahl is 0, so -1 counts as a user value here.
    p.WriteInt("Sprachen_DLLs", "Anzahl", -1);
    InitProfileDefaults(p, "/opt/k11/");
    EXPECT_EQ(p.GetInt("Setup-Protokoll", "COM", 99), -1);
    EXPECT_EQ(p.GetInt("Settings", "UNDO", 99), 0);
    EXPECT_EQ(p.GetInt("Sprachen_DLLs", "Anzahl", 99), -1);
}

TEST(InitProfileDefaults, SecondRunChangesNothing)
{
    MemProfile p;
    InitProfileDefaults(p, "/opt/k11/");
    auto first = p.Values();
    // The other program directory would change the directory defaults if they were written again;
    // equal values show that existing entries are kept.
    InitProfileDefaults(p, "/other/");
    EXPECT_EQ(p.Values(), first);
}
