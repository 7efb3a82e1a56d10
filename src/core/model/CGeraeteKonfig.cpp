/*
 * Holds the 16-bit configuration code and decodes its bit fields into device name, type number and
 * E-number, which CheckTypeNumber and CheckSupported compare against the program version. There
 * are two transfer paths: Serialize puts only the from-device flag in the setup file, while
 * SerializeBlock moves the code itself as two bytes in device order.
 */
#include "model/CGeraeteKonfig.h"

#include <cstdio>

#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CProgrammVersion.h"

K11_IMPLEMENT_CLASS(CGeraeteKonfig)

std::string CGeraeteKonfig::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(26502);
}

CGeraeteKonfig::CGeraeteKonfig()
{
    SetDefaults();
}

void CGeraeteKonfig::SetDefaults()
{
    m_nCode = kDefaultCode;
    m_bFromDevice = 0;
}

void CGeraeteKonfig::Serialize(CArchive& ar)
{
    COrvaObj::Serialize(ar);
    // The code is not read here, so after loading it keeps whatever value the object held before.
    if (ar.IsStoring())
        ar.WriteWord(static_cast<uint16_t>(m_bFromDevice));
    else
        m_bFromDevice = ar.ReadWord();
}

bool CGeraeteKonfig::Assign(const COrvaObj& other)
{
    auto o = dynamic_cast<const CGeraeteKonfig*>(&other);
    if (!o)
        return false;
    // Only the code is copied; the from-device flag stays as it was.
    m_nCode = o->m_nCode;
    return true;
}

void CGeraeteKonfig::SerializeBlock(CArchive& ar)
{
    if (ar.IsStoring()) {
        // High byte first: 0x8801 goes out as 0x88, then 0x01.
        ar.WriteByte(static_cast<uint8_t>(m_nCode >> 8));
        ar.WriteByte(static_cast<uint8_t>(m_nCode));
    } else {
        uint16_t hi = ar.ReadByte();
        uint16_t lo = ar.ReadByte();
        m_nCode = static_cast<uint16_t>((hi << 8) | lo);
    }
}

std::string CGeraeteKonfig::GetDeviceName(bool secondBrand) const
{
    // Bit 0x20 selects the K12 name over K11, and a low nibble of 1 adds " Petite"; the default
    // 0x8801 gives the K11 name with " Petite".
    bool k12 = (m_nCode & 0x20) != 0;
    std::string name = secondBrand ? (k12 ? "RA-X K12" : "RA-X K11") : (k12 ? "qSENTO K12" : "qSENTO K11");
    if ((m_nCode & 0x0F) == 1)
        name += " Petite";
    return name;
}

std::string CGeraeteKonfig::GetTypeNumber() const
{
    if (m_nCode & 0x20)
        return "000.00.00 ";
    unsigned family = m_nCode & 0x0F;
    const char* prefix = family == 1 ? "736." : "482.";
    char buf[16];
    // Bits 11..14 and 6..10 fill the two number groups; for 0x8801 they are 1 and 0, and family 1
    // gives "736.01.00 " with its trailing blank.
    std::snprintf(buf, sizeof buf, "%s%02u.%02u ", prefix, (m_nCode >> 11) & 0x0Fu, (m_nCode >> 6) & 0x1Fu);
    return buf;
}

std::string CGeraeteKonfig::GetENumber() const
{
    if (m_nCode & 0x20)
        return "E unbekannt!";
    // Families 0 and 1 have a blank E-number and family 2 a fixed one; any other family depends on
    // bit 0x10.
    switch (m_nCode & 0x0F) {
    case 0:
    case 1:
        return "            ";
    case 2:
        return "E31.642.907 ";
    default:
        return (m_nCode & 0x10) ? "E00.000.000 " : "E-Nr. unbekannt!";
    }
}

bool CGeraeteKonfig::CheckTypeNumber(const CProgrammVersion& version, const Explain& explain) const
{
    if (version.IsSameTypeNumber(GetTypeNumber()))
        return true;
    // The expected side is a default-constructed code, not a value taken from the version.
    if (explain)
        explain(*this, CGeraeteKonfig());
    return false;
}

bool CGeraeteKonfig::CheckSupported(const Explain& explain) const
{
    CProgrammVersion own;
    // A default CProgrammVersion stands in when the object has no version reference.
    CProgrammVersion* version = GetVersion() ? GetVersion() : &own;
    if (version->MatchDevice(*this))
        return true;
    if (explain)
        explain(*this, CGeraeteKonfig());
    return false;
}

bool CGeraeteKonfig::SetFamily2(int arg)
{
    if (arg != 0)
        return false;
    // Clears the low five bits (family nibble and bit 0x10) and sets family 2, so 0x8801 becomes
    // 0x8802; any argument other than 0 is rejected unchanged.
    m_nCode = static_cast<uint16_t>((m_nCode & ~0x1Fu) | 2u);
    return true;
}
