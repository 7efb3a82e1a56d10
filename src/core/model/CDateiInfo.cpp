/*
 * Keeps the setup file header as one raw 267-byte block and reaches its eleven fields only through
 * the offset and size table kFields. SetDefaults fills the block for a new setup, Set and Get
 * convert between UTF-8 and Windows-1252 while padding or trimming, and Touch and RestampProgram
 * rewrite single fields through Set. Serialize and Assign move the block whole, so the field
 * layout exists only in that table.
 */
#include "model/CDateiInfo.h"

#include <cstring>

#include "base/Cp1252.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CProgrammVersion.h"
#include "model/CShortDate.h"
#include "model/MessageFormat.h"

K11_IMPLEMENT_CLASS(CDateiInfo)

namespace {
// Where one field lies in m_block: its first byte and its width in bytes.
struct Place {
    std::size_t off;
    std::size_t size;
};
// Device name, type number, version, E-number, two dates, five text lines.
constexpr Place kFields[] = { { 0, 11 }, { 11, 11 }, { 22, 5 }, { 27, 13 }, { 40, 11 }, { 51, 11 },
    { 62, 41 }, { 103, 41 }, { 144, 41 }, { 185, 41 }, { 226, 41 } };
// Must equal the entry count of kFields; Get and Set reject any field number outside 0..10 with
// it.
constexpr int kFieldCount = 11;
constexpr std::size_t kOffWord = 264;
constexpr std::size_t kOffByte = 266;
} // namespace

CDateiInfo::CDateiInfo()
{
    SetDefaults();
}

std::string CDateiInfo::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21409);
}

void CDateiInfo::SetDefaults()
{
    SetDefaults(false, "");
}

void CDateiInfo::SetDefaults(bool secondBrand, const std::string& today)
{
    // put bypasses Set's range check and UTF-8 conversion, so the dates are converted explicitly
    // below and program constants are written as they stand.
    auto put = [this](int field, std::string_view text) {
        CopyPadded(&m_block[kFields[field].off], text, kFields[field].size);
    };
    // Zeroing first leaves every byte that no field writes at zero.
    m_block.fill(0);
    put(DeviceName, secondBrand ? CProgrammVersion::kDeviceName2 : CProgrammVersion::kDeviceName);
    put(TypeNumber, CProgrammVersion::kTypeNumber);
    put(VersionText, CProgrammVersion::kVersionText);
    put(ENumber, "");
    // A date with a character Windows-1252 cannot hold is stored as empty rather than failing the
    // defaults.
    put(CreationDate, cp1252::FromUtf8(today).value_or(""));
    put(ChangeDate, cp1252::FromUtf8(today).value_or(""));
    for (int i = 0; i < kLines; ++i)
        put(Line1 + i, "");
    // The two trailing values follow line 5 in the layout and overlap its end.
    m_block[kOffWord] = 0;
    m_block[kOffWord + 1] = 0;
    m_block[kOffByte] = 0;
}

void CDateiInfo::Serialize(CArchive& ar)
{
    ar.SerializeBytes(m_block.data(), m_block.size());
}

bool CDateiInfo::Assign(const COrvaObj& other)
{
    // For any other class the cast yields null, and the block stays untouched.
    auto o = dynamic_cast<const CDateiInfo*>(&other);
    if (!o)
        return false;
    m_block = o->m_block;
    return true;
}

void CDateiInfo::RestampProgram()
{
    // The results of Set are ignored, so a constant that does not fit leaves that field as it was.
    Set(TypeNumber, CProgrammVersion::kTypeNumber);
    Set(VersionText, CProgrammVersion::kVersionText);
    Set(ENumber, "");
}

std::string CDateiInfo::GetToday(const CServices& services) const
{
    return CShortDate::Today(services);
}

void CDateiInfo::Touch(const std::string& today)
{
    // Goes through Set, so a date that cannot be converted keeps the previous change date.
    Set(ChangeDate, today);
    LinkPrintItem();
}

std::string CDateiInfo::Get(int field) const
{
    if (field < 0 || field >= kFieldCount)
        return {};
    // strnlen stops at the field width, so a field filled to its full width without a zero ends
    // there; DeviceName reads at most 11 bytes from offset 0.
    const char* p = reinterpret_cast<const char*>(&m_block[kFields[field].off]);
    std::size_t n = strnlen(p, kFields[field].size);
    return cp1252::ToUtf8(TrimRight(std::string_view(p, n)));
}

bool CDateiInfo::Set(int field, const std::string& text)
{
    if (field < 0 || field >= kFieldCount)
        return false;
    auto enc = cp1252::FromUtf8(text);
    // False when the text has a character outside Windows-1252 or when CopyPadded returns false.
    return enc && CopyPadded(&m_block[kFields[field].off], *enc, kFields[field].size);
}

bool CDateiInfo::SetTextLine(int i, const std::string& text)
{
    // The range check matters: i = -1 would otherwise address ChangeDate, since Line1 - 1 is that
    // field.
    return i >= 0 && i < kLines && Set(Line1 + i, text);
}

bool CDateiInfo::DdxSetTextLine(const CServices& s, int i, const std::string& text, std::string& message)
{
    if (SetTextLine(i, text))
        return true;
    message = UnstorableCharacterText(s, text);
    if (message.empty())
        message = s.LoadResString(21388 + static_cast<unsigned>(i));
    return false;
}
