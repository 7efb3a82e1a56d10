/*
 * Tests how LanguageChoice::Settle picks a language module and writes it into a profile, and how
 * LocaleFromEnvironment picks the locale. Settings builds the profile states a start may find. The
 * table test checks the chosen name, module and help entries and the two-language list. It then
 * checks that a second Settle with the opposite locale changes nothing. The environment test saves
 * LC_ALL, LC_MESSAGES and LANG first and puts them back afterwards, unsetting any that were unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/LanguageChoice.h"
#include "base/MemProfile.h"
#include "base/ProfileDefaults.h"

namespace {

// The settings before a start: nothing, an older profile's untouched German
// defaults (a list of one language), or a choice made in the program settings.
enum class Before { Empty, OldGermanDefaults, ChoseGerman, ChoseEnglish };

MemProfile Settings(Before before)
{
    MemProfile p;
    if (before == Before::Empty)
        return p;
    InitProfileDefaults(p, "/home/t/"); // "Deutsch", a list of one
    if (before != Before::OldGermanDefaults)
        LanguageChoice::Settle(p, "C.UTF-8", true); // the list of both
    // A user's English choice overwrites all three entries that the German defaults wrote.
    if (before == Before::ChoseEnglish) {
        p.WriteString("Landessprache", "Name", "English");
        p.WriteString("Landessprache", "DLL", "QSNK11_E.DLL");
        p.WriteString("Landessprache", "Hilfe", "QSNK11_E.HLP");
    }
    return p;
}

} // namespace

TEST(LanguageChoice, LocaleDecidesOnlyWhileTheSettingsNameNoLanguage)
{
    struct Case {
        Before before;
        const char* locale;
        bool englishInstalled;
        const char* dll;
    } cases[] = {
        { Before::Empty, "en_US.UTF-8", true, "QSNK11_E.DLL" },
        { Before::Empty, "en", true, "QSNK11_E.DLL" },
        { Before::Empty, "de_DE.UTF-8", true, "QSNK11_D.DLL" },
        { Before::Empty, "C.UTF-8", true, "QSNK11_D.DLL" },
        { Before::Empty, "", true, "QSNK11_D.DLL" },
        { Before::Empty, "fr_FR.UTF-8", true, "QSNK11_D.DLL" },
        { Before::Empty, "en_US.UTF-8", false, "QSNK11_D.DLL" }, // no English module installed
        { Before::OldGermanDefaults, "en_GB.UTF-8", true, "QSNK11_E.DLL" },
        { Before::OldGermanDefaults, "de_AT.UTF-8", true, "QSNK11_D.DLL" },
        { Before::ChoseGerman, "en_US.UTF-8", true, "QSNK11_D.DLL" },
        { Before::ChoseEnglish, "de_DE.UTF-8", true, "QSNK11_E.DLL" },
        { Before::ChoseEnglish, "C", true, "QSNK11_E.DLL" },
    };
    for (const Case& c : cases) {
        // Labels a failure with its locale and the Before value as a number.
        SCOPED_TRACE(std::string("locale ") + c.locale + ", case " + std::to_string(int(c.before)));
        MemProfile p = Settings(c.before);
        ASSERT_TRUE(LanguageChoice::Settle(p, c.locale, c.englishInstalled));
        EXPECT_EQ(p.GetString("Landessprache", "DLL"), c.dll);
        // With no language settled, locales such as en and en_GB.UTF-8 pick English; fr_FR.UTF-8,
        // C.UTF-8 and an empty locale fall back to German, as does any locale when English is not
        // installed.
        const bool english = std::string(c.dll) == "QSNK11_E.DLL";
        EXPECT_EQ(p.GetString("Landessprache", "Name"), english ? "English" : "Deutsch");
        EXPECT_EQ(p.GetString("Landessprache", "Hilfe"), english ? "QSNK11_E.HLP" : "QSNK11_D.HLP");
        // The settings list both languages for the program settings dialog.
        EXPECT_EQ(p.GetInt("Sprachen_DLLs", "Anzahl", 0), 2);
        EXPECT_EQ(p.GetString("Sprachen_DLLs", "Name1"), "English");
        EXPECT_EQ(p.GetString("Sprachen_DLLs", "DLL1"), "QSNK11_E.DLL");
        EXPECT_EQ(p.GetString("Sprachen_DLLs", "Hilfe1"), "QSNK11_E.HLP");
        EXPECT_EQ(p.GetString("Sprachen_DLLs", "DLL0"), "QSNK11_D.DLL");

        // Once chosen, the settings rule whatever the locale says next time.
        const auto settled = p.Values();
        LanguageChoice::Settle(p, english ? "de_DE.UTF-8" : "en_US.UTF-8", true);
        EXPECT_EQ(p.Values(), settled);
    }
}

TEST(LanguageChoice, TheFirstLocaleVariableSetNamesTheLanguage)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* locale;
    } cases[] = {
        { "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en_US.UTF-8" },
        { nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8" },
        { "", "", "en_US.UTF-8", "en_US.UTF-8" }, // empty counts as not set
        { nullptr, nullptr, nullptr, "" },
    };
    // Each variable's value before the test, or nullopt if it was unset, so the process
    // environment is left as found.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* v = std::getenv(name);
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    for (const Case& c : cases) {
        const std::pair<const char*, const char*> vars[]
            = { { "LC_ALL", c.all }, { "LC_MESSAGES", c.messages }, { "LANG", c.lang } };
        // A null value unsets the variable, so a case can model it as absent.
        for (auto [name, value] : vars)
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        EXPECT_EQ(LanguageChoice::LocaleFromEnvironment(), c.locale);
    }
    // Restores each variable, unsetting those that had no value before.
    for (const auto& [name, value] : saved)
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
}
