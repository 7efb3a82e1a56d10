#pragma once

#include <string>
#include <string_view>

#include "base/Profile.h"

// Which language module a run loads. The settings list the installed
// languages ("Sprachen_DLLs") and name the chosen one ("Landessprache"). Where
// they name none yet (first start, or an older profile that holds only the
// untouched German defaults with a list of one language), the user's locale
// decides once: English for "en...", German otherwise; the choice is written,
// and from then on the settings rule.
namespace LanguageChoice {

struct Language {
    const char* code; // "de", "en": k11ctl's --lang
    const char* name; // shown in the program settings
    const char* dll; // module name as the settings store it
    const char* help; // help file name as the settings store it
};

inline constexpr Language kGerman { "de", "Deutsch", "QSNK11_D.DLL", "QSNK11_D.HLP" };
inline constexpr Language kEnglish { "en", "English", "QSNK11_E.DLL", "QSNK11_E.HLP" };
// In the order of the settings' list.
inline constexpr Language kInstalled[] = { kGerman, kEnglish };

// The language by its code; nullptr for an unknown one.
const Language* FromCode(std::string_view code);

// The locale that names the language of messages: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty.
std::string LocaleFromEnvironment();
bool IsEnglishLocale(std::string_view locale);

// True while the settings name no language of the user's choice.
bool IsUndecided(const Profile& profile);

// Completes the list of installed languages and, where the settings name no
// language yet, writes the locale's choice (English only when
// englishAvailable, i.e. its module is installed). False when writing failed.
bool Settle(Profile& profile, std::string_view locale, bool englishAvailable);

} // namespace LanguageChoice
