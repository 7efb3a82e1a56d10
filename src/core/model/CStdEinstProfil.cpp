/*
 * Reads the program settings (port, language, undo depth, program style) from the Profile into a
 * CStdEinstData and writes single entries back, while the static helpers check and change the data
 * object without touching the profile. Load fills the three parallel language lists and finds the
 * index of the current language in them. SetLanguage then copies one list entry into the current
 * fields, SaveLanguage writes that entry from the lists, and WriteChanged compares a before/after
 * pair so that only differing entries reach the profile. SaveLanguage and SetLanguage therefore
 * depend on a Load having filled the lists.
 */
#include "model/CStdEinstProfil.h"

#include <string>

#include "base/Profile.h"
#include "base/ProfileKeys.h"
#include "model/CStdEinstData.h"

CStdEinstProfil::CStdEinstProfil(Profile& profile)
    : m_profile(profile)
{
}

bool CStdEinstProfil::Load(CStdEinstData& data) const
{
    // The profile holds the index plus one, which WriteComPort adds back: a stored 3 gives index
    // 2, a stored 0 gives -1, and a missing entry gives -2 - 1 = -3.
    data.m_nPortIndex = m_profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -2) - 1;

    data.m_strLanguageName = m_profile.GetString(prof::kSecLanguage, prof::kKeyName);
    data.m_strLanguageDll = m_profile.GetString(prof::kSecLanguage, prof::kKeyDll);
    data.m_strLanguageHelp = m_profile.GetString(prof::kSecLanguage, prof::kKeyHelp);
    // Clearing the lists and resetting the index lets a second Load start fresh; the index stays
    // -1 when no listed name equals the current language name.
    data.m_astrLanguageNames.clear();
    data.m_astrLanguageDlls.clear();
    data.m_astrLanguageHelps.clear();
    data.m_nLanguage = -1;
    // A missing or non-positive count leaves all three lists empty.
    data.m_nLanguageCount = m_profile.GetInt(prof::kSecLanguages, prof::kKeyCount, 0);
    for (int i = 0; i < data.m_nLanguageCount; ++i) {
        // Each entry's key is the base key followed by its decimal index, so entry 2 is read from
        // kKeyName + "2", kKeyDll + "2" and kKeyHelp + "2".
        std::string n = std::to_string(i);
        data.m_astrLanguageNames.push_back(m_profile.GetString(prof::kSecLanguages, prof::kKeyName + n));
        data.m_astrLanguageDlls.push_back(m_profile.GetString(prof::kSecLanguages, prof::kKeyDll + n));
        data.m_astrLanguageHelps.push_back(m_profile.GetString(prof::kSecLanguages, prof::kKeyHelp + n));
        // When several entries carry the current name, the last one's index is kept.
        if (data.m_astrLanguageNames.back() == data.m_strLanguageName)
            data.m_nLanguage = i;
    }

    data.m_nUndoDepth = m_profile.GetInt(prof::kSecSettings, prof::kKeyUndo, prof::kDefaultUndoDepth);
    data.m_nProgramStyle = m_profile.GetInt(prof::kSecSettings, prof::kKeyProgramStyle, 1);
    return true;
}

bool CStdEinstProfil::WriteComPort(const CStdEinstData& data)
{
    return m_profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, data.m_nPortIndex + 1);
}

bool CStdEinstProfil::WriteUndoDepth(const CStdEinstData& data)
{
    return m_profile.WriteInt(prof::kSecSettings, prof::kKeyUndo, data.m_nUndoDepth);
}

bool CStdEinstProfil::WriteProgramStyle(const CStdEinstData& data)
{
    return m_profile.WriteInt(prof::kSecSettings, prof::kKeyProgramStyle, data.m_nProgramStyle);
}

bool CStdEinstProfil::SaveLanguage(const CStdEinstData& data)
{
    // An index outside the lists, such as -1 after a Load that found no match, writes nothing and
    // reports failure.
    if (data.m_nLanguage < 0 || data.m_nLanguage >= static_cast<int>(data.m_astrLanguageNames.size()))
        return false;
    auto i = static_cast<std::size_t>(data.m_nLanguage);
    // The && chain stops at the first failed write, so a failed name write leaves module and help
    // untouched.
    return m_profile.WriteString(prof::kSecLanguage, prof::kKeyName, data.m_astrLanguageNames[i])
        && m_profile.WriteString(prof::kSecLanguage, prof::kKeyDll, data.m_astrLanguageDlls[i])
        && m_profile.WriteString(prof::kSecLanguage, prof::kKeyHelp, data.m_astrLanguageHelps[i]);
}

bool CStdEinstProfil::WriteChanged(const CStdEinstData& before, const CStdEinstData& after)
{
    bool ok = true;
    // A language index below zero is never written, even when it changed; &= lets every later
    // changed entry still be attempted, and the result is false if any write failed.
    if (after.m_nLanguage != before.m_nLanguage && after.m_nLanguage >= 0)
        ok &= SaveLanguage(after);
    if (after.m_nPortIndex != before.m_nPortIndex)
        ok &= WriteComPort(after);
    if (after.m_nUndoDepth != before.m_nUndoDepth)
        ok &= WriteUndoDepth(after);
    if (after.m_nProgramStyle != before.m_nProgramStyle)
        ok &= WriteProgramStyle(after);
    return ok;
}

int CStdEinstProfil::GetUndoDepth(const CStdEinstData& data)
{
    // Both ends are valid: 0 and 99 come back unchanged, while -1 or 100 give
    // prof::kDefaultUndoDepth.
    return data.m_nUndoDepth >= 0 && data.m_nUndoDepth <= kMaxUndoDepth ? data.m_nUndoDepth
                                                                        : prof::kDefaultUndoDepth;
}

bool CStdEinstProfil::SetUndoDepth(CStdEinstData& data, int depth)
{
    if (depth < 0 || depth > kMaxUndoDepth)
        return false;
    data.m_nUndoDepth = depth;
    return true;
}

bool CStdEinstProfil::SetLanguage(CStdEinstData& data, int index)
{
    // The index is stored before the range check, so a refused index still replaces m_nLanguage
    // while name, module and help keep their old values.
    data.m_nLanguage = index;
    if (index < 0 || index >= static_cast<int>(data.m_astrLanguageNames.size()))
        return false;
    auto i = static_cast<std::size_t>(index);
    data.m_strLanguageName = data.m_astrLanguageNames[i];
    data.m_strLanguageDll = data.m_astrLanguageDlls[i];
    data.m_strLanguageHelp = data.m_astrLanguageHelps[i];
    return true;
}
