/*
 * Decides once which language module the program loads and stores that choice in the settings.
 * IsUndecided reads the chosen module and the length of the installed list to tell whether a real
 * choice exists yet. Settle fills in any missing entries of the installed list, raises its count,
 * and writes a locale-based choice only while IsUndecided held before those writes.
 * LocaleFromEnvironment and IsEnglishLocale supply the locale test, and FromCode maps a code to an
 * entry of kInstalled.
 */
#include "app/LanguageChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

#include "base/ProfileKeys.h"

namespace LanguageChoice {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Fills a value only when it is missing, so names the user or an older profile already wrote are
// kept; an existing value counts as success.
bool WriteIfEmpty(Profile& profile, const char* section, const std::string& key, const char* value)
{
    if (!profile.GetString(section, key).empty())
        return true;
    return profile.WriteString(section, key, value);
}

} // namespace

// Compares codes exactly, so "DE" finds nothing.
const Language* FromCode(std::string_view code)
{
    for (const Language& l : kInstalled)
        if (code == l.code)
            return &l;
    return nullptr;
}

std::string LocaleFromEnvironment()
{
    // LC_ALL takes priority over LC_MESSAGES, and LC_MESSAGES over LANG; a variable that is set
    // but empty is skipped.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* v = std::getenv(name); v && *v)
            return v;
    return {};
}

bool IsEnglishLocale(std::string_view locale)
{
    // The check is case-sensitive and needs two characters: "en_US.UTF-8" is English, while "C",
    // "e" and "EN" are not.
    return locale.size() >= 2 && locale.substr(0, 2) == "en";
}

bool IsUndecided(const Profile& profile)
{
    const std::string dll = profile.GetString(prof::kSecLanguage, prof::kKeyDll);
    if (dll.empty())
        return true;
    // A list of one language comes from a profile written before there was a
    // choice: its German module is a default, not the user's decision.
    return profile.GetInt(prof::kSecLanguages, prof::kKeyCount, 0) < static_cast<int>(std::size(kInstalled))
        && SameName(dll, kGerman.dll);
}

bool Settle(Profile& profile, std::string_view locale, bool englishAvailable)
{
    using namespace prof;
    // IsUndecided must run before the loop, because raising the count below would make an old
    // German default look like a deliberate choice.
    const bool undecided = IsUndecided(profile);
    bool ok = true;
    const int count = static_cast<int>(std::size(kInstalled));
    for (int i = 0; i < count; ++i) {
        // Entry keys carry their index, so kInstalled[1] is stored under kKeyName + "1" and the
        // matching dll and help keys.
        const std::string n = std::to_string(i);
        ok &= WriteIfEmpty(profile, kSecLanguages, kKeyName + n, kInstalled[i].name);
        ok &= WriteIfEmpty(profile, kSecLanguages, kKeyDll + n, kInstalled[i].dll);
        ok &= WriteIfEmpty(profile, kSecLanguages, kKeyHelp + n, kInstalled[i].help);
    }
    // The count is only ever raised and never lowered.
    if (profile.GetInt(kSecLanguages, kKeyCount, 0) < count)
        ok &= profile.WriteInt(kSecLanguages, kKeyCount, count);
    if (undecided) {
        const Language& l = IsEnglishLocale(locale) && englishAvailable ? kEnglish : kGerman;
        ok &= profile.WriteString(kSecLanguage, kKeyName, l.name);
        ok &= profile.WriteString(kSecLanguage, kKeyDll, l.dll);
        ok &= profile.WriteString(kSecLanguage, kKeyHelp, l.help);
    }
    return ok;
}

} // namespace LanguageChoice
