/*
 * Fills in missing start-up settings through the Profile interface, one DefaultText or DefaultInt
 * call per setting. The results are ANDed, so one failed write makes the result false while the
 * remaining settings are still tried.
 */
#include "base/ProfileDefaults.h"

#include "base/ProfileKeys.h"

namespace {

bool DefaultText(Profile& profile, const char* section, const char* key, const std::string& value)
{
    // A text that reads as empty counts as missing, so a stored empty text is written again.
    if (!profile.GetString(section, key).empty())
        return true;
    return profile.WriteString(section, key, value);
}

bool DefaultInt(Profile& profile, const char* section, const char* key, int sentinel, int value)
{
    // The sentinel must be a value the setting never legitimately holds: for COM it is -2 because
    // -1 means none, so a stored -1 is kept.
    if (profile.GetInt(section, key, sentinel) != sentinel)
        return true;
    return profile.WriteInt(section, key, value);
}

} // namespace

bool InitProfileDefaults(Profile& profile, const std::string& dataDir)
{
    using namespace prof;
    // dataDir ends with '/', so "/d/" gives "/d/setdaten".
    const std::string library = dataDir + "setdaten";
    bool ok = true;
    ok &= DefaultText(profile, kSecLanguage, kKeyName, "Deutsch");
    ok &= DefaultText(profile, kSecLanguage, kKeyDll, "QSNK11_D.DLL");
    ok &= DefaultText(profile, kSecLanguage, kKeyHelp, "QSNK11_D.HLP");
    // Anzahl 1 matches the single language entry numbered 0 that follows.
    ok &= DefaultInt(profile, kSecLanguages, kKeyCount, 0, 1);
    ok &= DefaultText(profile, kSecLanguages, "Name0", "Deutsch");
    ok &= DefaultText(profile, kSecLanguages, "DLL0", "QSNK11_D.DLL");
    ok &= DefaultText(profile, kSecLanguages, "Hilfe0", "QSNK11_D.HLP");
    ok &= DefaultInt(profile, kSecProtocol, kKeyCom, -2, -1);
    ok &= DefaultInt(profile, kSecSettings, kKeyProgramStyle, -1, 0);
    ok &= DefaultInt(profile, kSecSettings, kKeyUndo, -1, kDefaultUndoDepth);
    ok &= DefaultText(profile, kSecAccess, kKeyPassword, "");
    // LastVisited and the library folder both start at the same folder.
    ok &= DefaultText(profile, kSecSettings, kKeyLastVisited, library);
    ok &= DefaultText(profile, kSecLibrary, kKeyDir, library);
    ok &= DefaultText(profile, kSecLibrary, kKeyBaseName, "$$");
    return ok;
}
