/*
 * Describes a setup's program identity and checks a loaded one against the program's own defaults.
 * Loading reads the fields, builds a fresh default object for the archive's brand and throws when
 * IsCompatible fails; storing first resets a foreign format to the defaults. MatchDevice compares
 * a device configuration with the supported table and records the matching entry.
 */
#include "model/CProgrammVersion.h"

#include "base/Cp1252.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CGeraeteKonfig.h"
#include "model/MessageFormat.h"

K11_IMPLEMENT_CLASS(CProgrammVersion)

namespace {

struct SupportedDevice {
    const char* typeNumber;
    const char* eNumber;
    int32_t format;
};
constexpr SupportedDevice kSupported[] = { { "736.01.xx ", "            ", 5 } };

// With no services the message is skipped, so checks can run silently.
void StopBox(const CServices* services, const std::string& text)
{
    if (services)
        services->ui.AppMessageBox(text, MB_OK | MB_ICONSTOP);
}

std::string Text(const CServices* services, unsigned id)
{
    return services ? services->LoadResString(id) : std::string();
}

} // namespace

CProgrammVersion::CProgrammVersion()
{
    SetProgramDefaults();
}

void CProgrammVersion::SetProgramDefaults(bool secondBrand)
{
    m_nFormat = kFormat;
    m_nRelease = 1;
    // The version text is already four characters and stays unchanged; the other fields are
    // blank-padded to ten, ten and twelve characters.
    m_strVersion = PadString(kVersionText, 5);
    m_strDeviceName = PadString(secondBrand ? kDeviceName2 : kDeviceName, 11);
    m_strTypeNumber = PadString(kTypeNumber, 11);
    m_strENumber = PadString("", 13);
}

void CProgrammVersion::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A version of another format is saved as the current program's identity.
        if (m_nFormat != kFormat)
            SetProgramDefaults(ar.IsSecondBrand());
        // A null reference takes the place of the base class's version reference.
        ar.WriteObject(nullptr);
        ar.WriteWord(static_cast<uint16_t>(m_nFormat));
        ar.WriteWord(static_cast<uint16_t>(m_nRelease));
        ar.WriteString(m_strVersion);
        ar.WriteString(m_strDeviceName);
        ar.WriteString(m_strTypeNumber);
        ar.WriteString(m_strENumber);
        return;
    }
    COrvaObj::Serialize(ar);
    m_nFormat = ar.ReadWord();
    m_nRelease = ar.ReadWord();
    m_strVersion = ar.ReadString();
    m_strDeviceName = ar.ReadString();
    m_strTypeNumber = ar.ReadString();
    m_strENumber = ar.ReadString();
    CProgrammVersion program;
    // The reference is built for the archive's brand, so a file of the other brand fails the
    // device name check.
    program.SetProgramDefaults(ar.IsSecondBrand());
    if (!IsCompatible(program, ar.GetServices()))
        throw CArchiveException(CArchiveException::rejected);
}

bool CProgrammVersion::IsEqual(const CProgrammVersion& o) const
{
    return m_nFormat == o.m_nFormat && m_nRelease == o.m_nRelease && m_strVersion == o.m_strVersion
        && m_strDeviceName == o.m_strDeviceName && m_strTypeNumber == o.m_strTypeNumber
        && m_strENumber == o.m_strENumber;
}

std::string CProgrammVersion::MaskTypeNumber(std::string text)
{
    // For "736.01.45 " the last dot is at index 6, so indices 7 and 8 become "x", giving
    // "736.01.xx "; a dot near the end replaces fewer characters.
    std::size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < text.size() && i <= dot + 2; ++i)
            text[i] = 'x';
    }
    return text;
}

bool CProgrammVersion::IsSameTypeNumber(const std::string& text) const
{
    return MaskTypeNumber(text) == m_strTypeNumber;
}

bool CProgrammVersion::IsSameENumber(const std::string& text) const
{
    bool textE = !text.empty() && text[0] == 'E';
    bool mineE = !m_strENumber.empty() && m_strENumber[0] == 'E';
    // When neither text begins with 'E' any two values match; otherwise they must be equal.
    if (!textE && !mineE)
        return true;
    return text == m_strENumber;
}

std::string CProgrammVersion::GetVersionText() const
{
    return m_nRelease == 0 ? m_strVersion + " (Testversion)" : m_strVersion;
}

bool CProgrammVersion::MatchDevice(const CGeraeteKonfig& konfig, bool secondBrand)
{
    std::string t = MaskTypeNumber(konfig.GetTypeNumber());
    std::string e = konfig.GetENumber();
    (void)secondBrand;
    for (const SupportedDevice& dev : kSupported) {
        // The E number matches the table's value, or any E number starting with 'E' is accepted
        // when the masked type number has '.' at index 3 and '0' at index 4.
        bool eMatch
            = e == dev.eNumber || (t.size() >= 5 && t[3] == '.' && t[4] == '0' && !e.empty() && e[0] == 'E');
        if (t == dev.typeNumber && eMatch) {
            m_nDevFormat = dev.format;
            m_strDevTypeNumber = PadString(dev.typeNumber, 11);
            m_strDevENumber = PadString(dev.eNumber, 13);
            return true;
        }
    }
    return false;
}

void CProgrammVersion::ShowVersionError(const CServices& services) const
{
    services.ui.AppMessageBox(services.LoadResString(21328) + " " + cp1252::ToUtf8(m_strTypeNumber) + " "
            + services.LoadResString(21329) + " " + cp1252::ToUtf8(GetVersionText()) + " "
            + services.LoadResString(21330) + services.LoadResString(21331),
        MB_OK | MB_ICONSTOP);
}

bool CProgrammVersion::CheckRelease(const CProgrammVersion& program, const CServices* services) const
{
    // A loaded test version (release 0) is refused, as is a loaded format newer than the
    // program's.
    if (m_nRelease == 0) {
        StopBox(services, Text(services, 21332));
        return false;
    }
    if (program.m_nFormat < m_nFormat) {
        if (services)
            ShowVersionError(*services);
        return false;
    }
    return true;
}

bool CProgrammVersion::CheckFormat(const CProgrammVersion& program, const CServices* services) const
{
    // A loaded release must not be newer than the program; a loaded test version must have exactly
    // the program's format.
    bool ok = m_nRelease != 0 ? m_nFormat <= program.m_nFormat : m_nFormat == program.m_nFormat;
    if (!ok && services)
        ShowVersionError(*services);
    return ok;
}

bool CProgrammVersion::IsCompatible(const CProgrammVersion& program, const CServices* services) const
{
    bool ok = true;
    if (program.IsSameDeviceName(m_strDeviceName)) {
        if (!program.IsSameENumber(m_strENumber)) {
            StopBox(services,
                Text(services, 21334) + " " + Text(services, 21335) + cp1252::ToUtf8(m_strENumber) + " "
                    + Text(services, 21336));
            ok = false;
        }
    } else {
        std::string name = cp1252::ToUtf8(m_strDeviceName.substr(0, 30));
        StopBox(services, FormatMessageText(Text(services, 21333), name));
        ok = false;
    }
    // Checks go on after a failure, so one load can show several messages.
    if (!(program.IsRelease() ? CheckRelease(program, services) : CheckFormat(program, services)))
        ok = false;
    // A loaded test version is refused here too, also when the program itself is a test version.
    if (m_nRelease == 0) {
        StopBox(services, Text(services, 21337) + Text(services, 21338));
        ok = false;
    }
    return ok;
}
