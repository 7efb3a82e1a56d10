#pragma once

#include <string>

#include "base/StringTable.h"

// The two brands the program is sold under. The language module's application
// title (string 57344) decides: without "ORVA" in it the program runs as the
// second brand.
inline constexpr unsigned IDS_APP_TITLE = 57344;

struct SettingsLocation {
    std::string key; // "ORVA" or "OEM"
    std::string profileName; // folder of the program's settings below the key
};

// True when the title is missing or does not contain "ORVA".
bool IsForeignLanguage(const StringTable& strings);
SettingsLocation ChooseSettingsLocation(bool foreign);
// "qSENTO K11 Petite" or "RA-X K11 Petite".
std::string ProductTitle(bool foreign);
