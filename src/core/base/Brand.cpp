/*
 * Picks the brand, its settings location and its product title from whether the language module's
 * title contains "ORVA".
 */
#include "base/Brand.h"

bool IsForeignLanguage(const StringTable& strings)
{
    const std::string* title = strings.Find(IDS_APP_TITLE);
    // A title that is missing counts as the second brand, just like a title without "ORVA".
    return title == nullptr || title->find("ORVA") == std::string::npos;
}

SettingsLocation ChooseSettingsLocation(bool foreign)
{
    if (foreign)
        return { "OEM", "RA-X K11 pt Setup-Programm" };
    return { "ORVA", "ORVA-qSENTO K11 pt Setup-Programm" };
}

std::string ProductTitle(bool foreign)
{
    return foreign ? "RA-X K11 Petite" : "qSENTO K11 Petite";
}
