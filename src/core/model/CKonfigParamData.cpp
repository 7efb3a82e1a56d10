/*
 * Holds a transmitter setup as one 128-byte block and reads and writes each setting directly in
 * it. Fields are found by fixed byte offsets or by key in CSetupFieldTable, and multi-byte values
 * are stored little-endian as signed tenths, thousandths or raw words. The plain setters check a
 * value, write it and return false when they refuse it. The Ddx setters route each result through
 * Refused, which builds a message only on refusal. Several checks read state already in the block,
 * such as the input class bits, the sensor code and GetCheckFlag(), so the order in which settings
 * are applied changes what is accepted.
 */
#include "model/CKonfigParamData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/Cp1252.h"
#include "base/FixedText.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CReferenz.h"
#include "model/CSensorTable.h"
#include "model/CSetupFieldTable.h"
#include "model/CTempConverter.h"
#include "model/FileMessage.h"
#include "model/MessageFormat.h"
#include "model/TempUnits.h"

K11_IMPLEMENT_CLASS(CKonfigParamData)

namespace {

// The byte and the text at the same index form one filter choice. FilterByte, FilterText,
// GetFilterIndex and SetFilterIndex all rely on the two arrays staying index-aligned with exactly
// kFilterCount entries each.
constexpr uint8_t kFilterBytes[CKonfigParamData::kFilterCount] = {
    255,
    232,
    212,
    196,
    181,
    169,
    159,
    149,
    141,
    133,
    127,
    101,
    84,
    63,
    50,
    42,
    36,
    32,
    28,
    25,
    23,
    16,
    12,
    10,
    8,
    6,
    4,
    2,
};
constexpr const char* kFilterTexts[CKonfigParamData::kFilterCount] = {
    "0",
    "0.1",
    "0.2",
    "0.3",
    "0.4",
    "0.5",
    "0.6",
    "0.7",
    "0.8",
    "0.9",
    "1",
    "1.5",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "10",
    "15",
    "20",
    "25",
    "30",
    "40",
    "60",
    "125",
};

// Front-end bytes by input class (0 thermocouple, 1..3 connection 0..2) and low-range bit.
constexpr uint8_t kFrontEnd[4][2][4] = {
    { { 0x50, 0x90, 0xB0, 0x10 }, { 0x50, 0x90, 0xB0, 0x10 } },
    { { 0x40, 0x20, 0xA0, 0x00 }, { 0x44, 0x24, 0xA4, 0x04 } },
    { { 0x40, 0x20, 0xA0, 0x60 }, { 0x44, 0x24, 0xA4, 0x64 } },
    { { 0x40, 0x40, 0xA0, 0x60 }, { 0x44, 0x44, 0xA4, 0x64 } },
};

// The table the setup computation yields for the default block with the shipped
// sensor table (Pt100 DIN, 0 to 100 degC, rising); a calc test pins the two together.
constexpr uint16_t kDefaultTable[CKonfigParamData::kTableWords] = {
    0,
    1655,
    3311,
    4968,
    6626,
    8286,
    9948,
    11611,
    13275,
    14939,
    16605,
    18274,
    19943,
    21613,
    23285,
    24958,
    26632,
    28308,
    29986,
    31664,
    33344,
    35025,
    36707,
    38391,
    40077,
    41763,
    43452,
    45140,
    46831,
    48522,
    50217,
    51912,
    53608,
    55305,
    57005,
    58704,
    60406,
    62109,
    63815,
    65520,
};

// Builds the block that SetDefaults copies, writing multi-byte values low byte first through put16
// and put32, the same layout Word and Long read back. The table fills bytes 38 to 117 (40 words),
// and the tag fills 118 to 127, which is the end of the 128-byte block.
CKonfigParamData::Block MakeDefaultBlock()
{
    CKonfigParamData::Block b {};
    auto put16 = [&b](std::size_t off, uint16_t v) {
        b[off] = static_cast<uint8_t>(v);
        b[off + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](std::size_t off, uint32_t v) {
        put16(off, static_cast<uint16_t>(v));
        put16(off + 2, static_cast<uint16_t>(v >> 16));
    };
    // The low two bits of this byte are 01, so IsResistanceInput() is true and GetConnection() is
    // 0. The four bytes after the type byte equal kFrontEnd[1][1].
    b[0] = 0x05;
    b[1] = 0x00;
    b[2] = 0x44;
    b[3] = 0x24;
    b[4] = 0xA4;
    b[5] = 0x04;
    put32(6, 99511);
    put32(10, 139690);
    b[17] = 126;
    put16(18, 40200);
    put32(22, 100000);
    put16(26, 2300);
    put16(28, 23400);
    b[32] = 0x01;
    b[33] = 0x80;
    put16(36, 1000);
    for (int i = 0; i < CKonfigParamData::kTableWords; ++i)
        put16(38 + 2 * i, kDefaultTable[i]);
    // The tag is ten characters: two question marks padded with blanks, which GetTagNumber trims
    // to two characters.
    const char tag[] = "??        ";
    for (int i = 0; i < 10; ++i)
        b[118 + i] = static_cast<uint8_t>(tag[i]);
    return b;
}

// These wrappers give the file a float overload for Celsius and a double overload for Fahrenheit,
// so callers cast to float before converting a Fahrenheit entry.
float ToCelsius(float f)
{
    return units::ToCelsius(f);
}
double ToFahrenheit(double c)
{
    return units::ToFahrenheit(c);
}

// floor(x + 0.5) into a signed range; false when it does not fit (or NaN).
bool RoundInto(double x, double lo, double hi, long long& out)
{
    // Rounds half up, not away from zero: 2.5 gives 3 and -2.5 gives -2. A NaN fails both
    // comparisons, so it is refused without writing out.
    double r = std::floor(x + 0.5);
    if (!(r >= lo && r <= hi))
        return false;
    out = static_cast<long long>(r);
    return true;
}

} // namespace

const CKonfigParamData::Block& CKonfigParamData::DefaultBlock()
{
    // The block is built once, on first use. Every later call returns the same object.
    static const Block block = MakeDefaultBlock();
    return block;
}

CKonfigParamData::CKonfigParamData()
{
    // Defaults come first so the object holds a complete block before LinkPrintItem runs.
    SetDefaults();
    LinkPrintItem();
}

void CKonfigParamData::SetDefaults()
{
    m_block = DefaultBlock();
}

std::string CKonfigParamData::GetDisplayName(const CServices& services) const
{
    return services.LoadResString(21811);
}

void CKonfigParamData::SerializeBlock(CArchive& ar)
{
    ar.SerializeBytes(m_block.data(), m_block.size());
}

void CKonfigParamData::Serialize(CArchive& ar)
{
    // The base part is written or read before the block, and loading depends on that same order.
    COrvaObj::Serialize(ar);
    SerializeBlock(ar);
    const CServices* services = ar.GetServices();
    // The side dump happens only when storing to a named file, with services present and the
    // profile switch set to exactly 1. Loading never writes a file.
    if (!ar.IsStoring() || !services || ar.GetFilePath().empty()
        || services->profile.GetInt(prof::kSecIntern, prof::kKeyHexdumpAktiv, 0) != 1)
        return;
    const std::string& path = ar.GetFilePath();
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // The extension is stripped only if its dot comes after the last slash. For example,
    // "/x/setup.cfg" becomes "/x/setup.BIN", while "/a.b/setup" keeps its full path and gains
    // ".BIN".
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ? path.substr(0, dot)
        : path;
    // Written like the setup itself: through a symlink to its file, never into a device.
    int err = 0;
    if (SafeFile::Write(stem + ".BIN", std::vector<uint8_t>(m_block.begin(), m_block.end()), err))
        services->ui.AppMessageBox(FormatMessageText(services->LoadResString(26780), stem + ".BIN"));
    else
        services->ui.AppMessageBox(FormatMessageText(services->LoadResString(26781), stem + ".BIN") + "\n"
            + FileMessage::Reason(*services, err));
}

const CKonfigParamData::Block& CKonfigParamData::InputFieldMask()
{
    // The mask is computed once from the field table and reused for every undo copy of the input
    // view.
    static const Block mask = CSetupFieldTable::UndoMask(ConfigFieldRow::kUndoInput);
    return mask;
}

const CKonfigParamData::Block& CKonfigParamData::OutputFieldMask()
{
    static const Block mask = CSetupFieldTable::UndoMask(ConfigFieldRow::kUndoOutput);
    return mask;
}

void CKonfigParamData::CopyFields(const CKonfigParamData& src, const Block& mask)
{
    // Merges bit by bit: bits set in mask come from src, and the rest stay unchanged. With dst
    // 0xF0, src 0x01 and mask 0x03, the result is 0xF1.
    for (std::size_t i = 0; i < kSize; ++i)
        m_block[i] = static_cast<uint8_t>((m_block[i] & ~mask[i]) | (src.m_block[i] & mask[i]));
}

bool CKonfigParamData::Assign(const COrvaObj& other)
{
    // Any other object type is refused. Only the block is copied; the cached offset limits and
    // m_strText stay as they were.
    auto o = dynamic_cast<const CKonfigParamData*>(&other);
    if (!o)
        return false;
    m_block = o->m_block;
    return true;
}

uint16_t CKonfigParamData::Word(std::size_t off) const
{
    // Little-endian: the byte at off is the low byte.
    return static_cast<uint16_t>(m_block[off] | (m_block[off + 1] << 8));
}

void CKonfigParamData::SetWordAt(std::size_t off, uint16_t v)
{
    m_block[off] = static_cast<uint8_t>(v);
    m_block[off + 1] = static_cast<uint8_t>(v >> 8);
}

int32_t CKonfigParamData::Long(std::size_t off) const
{
    // Combines two words into 32 bits, with the word at off as the low half.
    return static_cast<int32_t>(Word(off) | (static_cast<uint32_t>(Word(off + 2)) << 16));
}

void CKonfigParamData::SetLongAt(std::size_t off, int32_t v)
{
    SetWordAt(off, static_cast<uint16_t>(v));
    SetWordAt(off + 2, static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16));
}

bool CKonfigParamData::SetFlagBit(std::size_t off, int bit, int value)
{
    // Any value other than 0 or 1, such as 2, is refused and leaves the byte untouched.
    if (value != 0 && value != 1)
        return false;
    if (value)
        m_block[off] = static_cast<uint8_t>(m_block[off] | (1u << bit));
    else
        m_block[off] = static_cast<uint8_t>(m_block[off] & ~(1u << bit));
    return true;
}

bool CKonfigParamData::StoreTenths(std::size_t off, double value)
{
    long long v;
    // The value is stored as a signed 16-bit count of tenths: 25.35 gives 253.5, which rounds to
    // 254. Values outside -3276.8 to 3276.7 are refused.
    if (!RoundInto(value * 10.0, -32768, 32767, v))
        return false;
    // A negative count keeps its two's-complement bits, so -50 is stored as 65486 and GetTenths
    // reads it back as -50.
    SetWordAt(off, static_cast<uint16_t>(static_cast<int16_t>(v)));
    return true;
}

bool CKonfigParamData::IsResistanceInput() const
{
    // Any nonzero low-bit pattern means resistance input; 0 means thermocouple.
    return (m_block[kOffFlags] & 0x03) != 0;
}

bool CKonfigParamData::SetInputClass(int kind)
{
    // Kind 1 writes the pattern 01, which makes the input resistive with connection 0 and drops
    // any connection chosen earlier. Kind 0 clears both bits.
    if (kind != 0 && kind != 1)
        return false;
    m_block[kOffFlags] = static_cast<uint8_t>((m_block[kOffFlags] & ~0x03u) | static_cast<unsigned>(kind));
    return true;
}

int CKonfigParamData::GetFlag(const char* key) const
{
    const ConfigFieldKey* field = CSetupFieldTable::FindKey(key);
    // An unknown key reads as 0, just like a cleared bit.
    return field && (m_block[field->bits.offset] & field->bits.mask) ? 1 : 0;
}

bool CKonfigParamData::SetFlag(const char* key, int value)
{
    const ConfigFieldKey* field = CSetupFieldTable::FindKey(key);
    // An unknown key or a value other than 0 or 1 is refused without writing.
    if (!field || (value != 0 && value != 1))
        return false;
    uint8_t& byte = m_block[field->bits.offset];
    byte = static_cast<uint8_t>(value ? byte | field->bits.mask : byte & ~field->bits.mask);
    return true;
}

bool CKonfigParamData::DdxSetFlag(const CServices& s, const char* key, int value, std::string& message)
{
    return Refused(s, key, SetFlag(key, value), message);
}

bool CKonfigParamData::IsExternalColdJunction() const
{
    return GetFlag("cold-junction");
}
bool CKonfigParamData::SetExternalColdJunction(int ext)
{
    return SetFlag("cold-junction", ext);
}

int CKonfigParamData::GetConnection() const
{
    int bits = m_block[kOffFlags] & 0x03;
    // Maps the bit pattern to a connection: 0 (thermocouple) reads as 0, and patterns 1 to 3 read
    // as connections 0 to 2.
    return bits == 0 ? 0 : bits - 1;
}

bool CKonfigParamData::SetConnection(int index)
{
    // On a thermocouple input the call succeeds without changing anything, so no connection bits
    // are set.
    if (!IsResistanceInput())
        return true;
    if (index < 0 || index > 2)
        return false;
    m_block[kOffFlags]
        = static_cast<uint8_t>((m_block[kOffFlags] & ~0x03u) | static_cast<unsigned>(index + 1));
    return true;
}

bool CKonfigParamData::IsLowRange() const
{
    return GetFlag("low-range");
}
bool CKonfigParamData::SetLowRange(int low)
{
    return SetFlag("low-range", low);
}
int CKonfigParamData::GetDeviceFlag4() const
{
    return (m_block[kOffFlags] >> 4) & 1;
}
bool CKonfigParamData::SetDeviceFlag4(int flag)
{
    return SetFlagBit(kOffFlags, 4, flag);
}
int CKonfigParamData::GetOutputOption() const
{
    return GetFlag("output-option");
}
bool CKonfigParamData::SetOutputOption(int option)
{
    return SetFlag("output-option", option);
}
bool CKonfigParamData::IsFallingOutput() const
{
    return GetFlag("falling");
}
bool CKonfigParamData::SetFallingOutput(int falling)
{
    return SetFlag("falling", falling);
}
int CKonfigParamData::GetDeviceFlag7() const
{
    return (m_block[kOffFlags] >> 7) & 1;
}
bool CKonfigParamData::SetDeviceFlag7(int flag)
{
    return SetFlagBit(kOffFlags, 7, flag);
}

int CKonfigParamData::GetSensorIndex() const
{
    // The sensor code is the low nibble of the type byte. It maps to an index separately for each
    // input class, so the same code can name different sensors.
    return CSensorTable::IndexOfCode(IsResistanceInput(), m_block[kOffType] & 0x0F);
}

bool CKonfigParamData::SetSensorIndex(int index)
{
    // While the check flag is not 1, the call reports success but stores nothing.
    if (GetCheckFlag() != 1)
        return true;
    bool res = IsResistanceInput();
    if (!CSensorTable::Find(res, index))
        return false;
    // Only the low nibble is replaced; the upper four bits of the type byte are kept.
    m_block[kOffType]
        = static_cast<uint8_t>((m_block[kOffType] & 0xF0) | CSensorTable::CodeOfIndex(res, index));
    return true;
}

bool CKonfigParamData::IsCustomerLinearization() const
{
    return (m_block[kOffType] & 0x0F) == CSensorTable::kCustomerCode;
}
bool CKonfigParamData::IsFahrenheit() const
{
    return GetFlag("unit");
}
bool CKonfigParamData::SetFahrenheit(int f)
{
    return SetFlag("unit", f);
}
int CKonfigParamData::GetDeviceFlag5() const
{
    return (m_block[kOffType] >> 5) & 1;
}
bool CKonfigParamData::SetDeviceFlag5(int flag)
{
    return SetFlagBit(kOffType, 5, flag);
}
bool CKonfigParamData::IsSetupLocked() const
{
    return GetFlag("setup-locked");
}
bool CKonfigParamData::SetSetupLocked(int locked)
{
    return SetFlag("setup-locked", locked);
}
bool CKonfigParamData::IsCalibrationLocked() const
{
    return GetFlag("calibration-locked");
}
bool CKonfigParamData::SetCalibrationLocked(int locked)
{
    return SetFlag("calibration-locked", locked);
}

bool CKonfigParamData::GetSensorLimits(int index, bool inResistance, float& lower, float& upper)
{
    const SensorRow* s = CSensorTable::Find(inResistance, index);
    // A missing sensor yields limits of 0 and 0, so any range check against them accepts only 0.
    lower = s ? s->lower : 0.0f;
    upper = s ? s->upper : 0.0f;
    return s != nullptr;
}

double CKonfigParamData::GetTenths(std::size_t off, bool inF) const
{
    // The word is read as signed tenths of a degree Celsius and converted to Fahrenheit only on
    // request.
    double c = static_cast<int16_t>(Word(off)) * 0.1;
    return inF ? ToFahrenheit(c) : c;
}

double CKonfigParamData::GetRangeStart(bool inF) const
{
    return GetTenths(kOffRangeStart, inF);
}
double CKonfigParamData::GetRangeEnd(bool inF) const
{
    return GetTenths(kOffRangeEnd, inF);
}

bool CKonfigParamData::SetRangeAt(std::size_t off, double value, bool inF)
{
    // The range check runs only when the check flag is 1. It compares against the current sensor's
    // Celsius limits, so the input class and sensor must be set first.
    if (GetCheckFlag() == 1) {
        float v = inF ? ToCelsius(static_cast<float>(value)) : static_cast<float>(value);
        float lo, hi;
        GetSensorLimits(GetSensorIndex(), IsResistanceInput(), lo, hi);
        if (!(v >= lo && v <= hi))
            return false;
    }
    // Rounded from the value as entered: through a float, 0.35 would become 3 tenths.
    return StoreTenths(off, inF ? (value - 32.0) * 0.5555556 : value);
}

bool CKonfigParamData::SetRangeStart(double value, bool inF)
{
    return SetRangeAt(kOffRangeStart, value, inF);
}
bool CKonfigParamData::SetRangeEnd(double value, bool inF)
{
    return SetRangeAt(kOffRangeEnd, value, inF);
}

double CKonfigParamData::GetOffset(bool inF) const
{
    double c = static_cast<int16_t>(Word(kOffOffset)) * 0.1;
    // The offset is a temperature difference, so Fahrenheit only scales it by 1.8, with no
    // 32-degree shift.
    return inF ? c * 1.8 : c;
}

bool CKonfigParamData::SetOffset(double value, bool inF)
{
    float v = static_cast<float>(value);
    if (inF)
        v *= 0.5555556f;
    float lo, hi;
    GetSensorLimits(GetSensorIndex(), IsResistanceInput(), lo, hi);
    // The allowed band extends the sensor limits by 5 % of their span and is clamped to -273 and
    // 3200. For limits of -200 and 850, it runs from -252.5 to 902.5.
    float g = (hi - lo) * 0.05f;
    // The limits are cached even when the check is skipped, because the DdxSetOffset message reads
    // them after this call.
    m_fOffsetLower = std::max(lo - g, -273.0f);
    m_fOffsetUpper = std::min(hi + g, 3200.0f);
    if (GetCheckFlag() == 1 && !(v >= m_fOffsetLower && v <= m_fOffsetUpper))
        return false;
    return StoreTenths(kOffOffset, inF ? value * 0.5555556 : value);
}

double CKonfigParamData::GetLeadResistance() const
{
    return m_block[kOffLead] * 0.1;
}

bool CKonfigParamData::SetLeadResistance(double ohm)
{
    // An out-of-range value (or NaN) clears the byte as well as being refused. The upper limit of
    // 22.0 Ω is stored as 220, which still fits in a byte.
    if (!(ohm >= 0.0 && ohm <= 22.0)) {
        m_block[kOffLead] = 0;
        return false;
    }
    // Stored in tenths of an ohm: 2.35 gives 23.5, which rounds to 24.
    m_block[kOffLead] = static_cast<uint8_t>(std::floor(ohm * 10.0 + 0.5));
    return true;
}

uint8_t CKonfigParamData::FilterByte(int index)
{
    return index >= 0 && index < kFilterCount ? kFilterBytes[index] : 0;
}

const char* CKonfigParamData::FilterText(int index)
{
    return index >= 0 && index < kFilterCount ? kFilterTexts[index] : "";
}

int CKonfigParamData::GetFilterIndex() const
{
    for (int i = 0; i < kFilterCount; ++i)
        if (kFilterBytes[i] == m_block[kOffFilter])
            return i;
    // A byte that matches no table entry reads as index 1, not 0.
    return 1;
}

bool CKonfigParamData::SetFilterIndex(int index)
{
    if (index < 0 || index >= kFilterCount)
        return false;
    m_block[kOffFilter] = kFilterBytes[index];
    return true;
}

std::string CKonfigParamData::GetFilterText() const
{
    return kFilterTexts[GetFilterIndex()];
}

double CKonfigParamData::GetFilterTime() const
{
    // The byte maps back to seconds through this curve. The default byte of 255 gives about 0.0.
    return 125.715 / m_block[kOffFilter] - 0.493;
}

bool CKonfigParamData::SetFilterTime(double t)
{
    // Accepts 0 up to 125.29, plus negatives down to -1e-7, which still yield 255. At 125.29 the
    // formula gives 255 / 255.138, which rounds to 1, so the stored byte stays at least 1.
    if (!(t > -1e-7 && t <= 125.29))
        return false;
    m_block[kOffFilter] = static_cast<uint8_t>(std::floor(255.0 / (t * 2.028397565922921 + 1.0) + 0.5));
    return true;
}

double CKonfigParamData::GetColdJunctionVoltage() const
{
    // The word holds thousandths of a millivolt. It is reported only for an external cold junction
    // or customer linearization; otherwise the result is 0.
    if (IsExternalColdJunction() || IsCustomerLinearization())
        return static_cast<int16_t>(Word(kOffColdJunction)) * 0.001;
    return 0.0;
}

bool CKonfigParamData::SetColdJunctionVoltage(double mv)
{
    if (IsExternalColdJunction() || IsCustomerLinearization()) {
        // Large positive values are clamped so they fit in 16 signed bits, but values below
        // -32.768 mV are refused. For example, 12.3456 mV is stored as 12346.
        if (mv >= 32.768)
            mv = 32.767;
        long long v;
        if (!RoundInto(mv * 1000.0, -32768, 32767, v))
            return false;
        SetWordAt(kOffColdJunction, static_cast<uint16_t>(static_cast<int16_t>(v)));
        return true;
    }
    // For an internal junction, mv is ignored and the word is taken from the sensor table row. A
    // missing row or a customer row zeroes the word and refuses.
    const SensorRow* row = CSensorTable::Find(false, m_block[kOffType] & 0x0F);
    if (!row || row->IsCustomer()) {
        SetWordAt(kOffColdJunction, 0);
        return false;
    }
    SetWordAt(kOffColdJunction, static_cast<uint16_t>(row->coldJunction));
    return true;
}

double CKonfigParamData::GetColdJunctionTemperature(bool inF, const CTempConverter* lin) const
{
    // Resistance inputs have no cold junction, so the result is 0 in either unit.
    if (IsResistanceInput())
        return 0.0;
    double word = static_cast<int16_t>(Word(kOffColdJunction));
    if (IsCustomerLinearization())
        return IsExternalColdJunction() ? word * 0.001 : word * 0.0001 * 21.321;
    if (!IsExternalColdJunction())
        return inF ? 32.0 : 0.0;
    // A null converter gives 0 °C. A converted value is capped at 80 °C before any Fahrenheit
    // conversion.
    double c = lin ? lin->ValueToTemperature(word * 0.001) : 0.0;
    c = std::min(c, 80.0);
    return inF ? ToFahrenheit(c) : c;
}

bool CKonfigParamData::SetColdJunctionTemperature(double t, bool inF, const CTempConverter* lin)
{
    if (IsResistanceInput()) {
        SetWordAt(kOffColdJunction, 0);
        return true;
    }
    if (IsCustomerLinearization())
        return SetColdJunctionVoltage(IsExternalColdJunction() ? t : t * 10.0 * 0.04690211528539938);
    if (!IsExternalColdJunction())
        return SetColdJunctionVoltage(0.0);
    double c = inF ? ToCelsius(static_cast<float>(t)) : t;
    // An external junction on a standard sensor accepts only 0 to 80 °C, after converting from
    // Fahrenheit.
    if (!(c > -1e-9 && c < 80.0001))
        return false;
    return SetColdJunctionVoltage(lin ? lin->TemperatureToValue(c) : 0.0);
}

bool CKonfigParamData::SetInputRange(double start, double end)
{
    long long s, e;
    // Both ends are checked before either is written, so a refusal leaves the stored range
    // unchanged. Values are stored in thousandths: 4.0 becomes 4000.
    if (!RoundInto(start * 1000.0, INT32_MIN, INT32_MAX, s)
        || !RoundInto(end * 1000.0, INT32_MIN, INT32_MAX, e))
        return false;
    SetLongAt(kOffInputStart, static_cast<int32_t>(s));
    SetLongAt(kOffInputEnd, static_cast<int32_t>(e));
    return true;
}

int32_t CKonfigParamData::GetInputRangeStart() const
{
    return Long(kOffInputStart);
}
int32_t CKonfigParamData::GetInputRangeEnd() const
{
    return Long(kOffInputEnd);
}

void CKonfigParamData::UpdateFrontEnd()
{
    // Chooses the front-end bytes from the input class bits (0 to 3) and the low-range flag. All
    // four bytes are overwritten, so call this again after either one changes.
    const uint8_t* fe = kFrontEnd[m_block[kOffFlags] & 0x03][IsLowRange() ? 1 : 0];
    for (int i = 0; i < 4; ++i)
        m_block[kOffFrontEnd + i] = fe[i];
}

CKonfigParamData::Table CKonfigParamData::GetTable() const
{
    Table t;
    // Reads the 40 words in order, each little-endian, starting at kOffTable.
    for (int i = 0; i < kTableWords; ++i)
        t[i] = Word(kOffTable + 2 * i);
    return t;
}

void CKonfigParamData::SetTable(const Table& table)
{
    for (int i = 0; i < kTableWords; ++i)
        SetWordAt(kOffTable + 2 * i, table[i]);
}

void CKonfigParamData::CopyReference(const CReferenz& ref)
{
    // The four reference values are written to their own block offsets, and the first value is
    // cast down to 16 bits.
    SetWordAt(kOffRef1, static_cast<uint16_t>(ref.m_nRef1));
    SetLongAt(kOffRef2, static_cast<int32_t>(ref.m_nRef2));
    SetWordAt(kOffRef3, ref.m_nRef3);
    SetWordAt(kOffRef4, ref.m_nRef4);
}

std::string CKonfigParamData::GetTagNumber() const
{
    // The ten raw bytes are read in full and trailing blanks are trimmed before the code page 1252
    // text is converted to UTF-8.
    std::string raw(reinterpret_cast<const char*>(&m_block[kOffTag]), kTagLength);
    return cp1252::ToUtf8(TrimRight(raw));
}

bool CKonfigParamData::SetTagNumber(const std::string& text)
{
    auto enc = cp1252::FromUtf8(text);
    // Refused when the text has a character code page 1252 cannot hold, when it encodes to more
    // than ten bytes, or when it is blank. The block is untouched in each case.
    if (!enc || enc->size() > kTagLength || TrimRight(*enc).empty())
        return false;
    std::string padded = PadString(*enc, kTagLength + 1);
    // Only the first ten padded bytes are copied, so shorter tags are filled with padding to the
    // full field.
    for (std::size_t i = 0; i < kTagLength; ++i)
        m_block[kOffTag + i] = static_cast<uint8_t>(padded[i]);
    return true;
}

std::string CKonfigParamData::GetLimitText(const CServices& services, int index, bool inResistance, bool inF)
{
    const SensorRow* s = CSensorTable::Find(inResistance, index);
    std::string text;
    if (!s)
        text = "???";
    else
        text = services.LoadResString(inF && s->limitTextF ? s->limitTextF : s->limitText);
    double lo = s ? s->lower : 0.0;
    double hi = s ? s->upper : 0.0;
    if (inF) {
        lo = ToFahrenheit(lo);
        hi = ToFahrenheit(hi);
    }
    return text + FixedText(lo, 0) + "..." + FixedText(hi, 0) + (inF ? " °F" : " °C");
}

std::string CKonfigParamData::GetLimitText(const CServices& services, bool inF) const
{
    return GetLimitText(services, GetSensorIndex(), IsResistanceInput(), inF);
}

std::vector<CKonfigParamData::Choice> CKonfigParamData::GetSelectionList(bool inResistance)
{
    std::vector<Choice> list;
    const auto rows = CSensorTable::Rows(inResistance);
    // Rows without a choice text are skipped. Index is the row position, so the indices in the
    // list can have gaps.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].choiceText)
            list.push_back({ rows[i].choiceText, static_cast<int>(i) });
    return list;
}

bool CKonfigParamData::Refused(const CServices& s, const char* key, bool ok, std::string& message,
    const std::function<std::string()>& limits)
{
    // Success leaves message untouched. On refusal an unknown key contributes no text, so message
    // is then only the limits text, or empty when there is none.
    if (ok)
        return true;
    const ConfigFieldKey* field = CSetupFieldTable::FindKey(key);
    message = (field ? field->RefusalText(s) : std::string {}) + (limits ? limits() : std::string {});
    return false;
}

bool CKonfigParamData::DdxSetInputClass(const CServices& s, int kind, std::string& message)
{
    // Every Ddx setter below writes through its plain setter first and then, on refusal only,
    // fills message by its field key.
    return Refused(s, "input", SetInputClass(kind), message);
}

bool CKonfigParamData::DdxSetExternalColdJunction(const CServices& s, int ext, std::string& message)
{
    return Refused(s, "cold-junction", SetExternalColdJunction(ext), message);
}

bool CKonfigParamData::DdxSetSensorIndex(const CServices& s, int index, std::string& message)
{
    return Refused(s, "sensor", SetSensorIndex(index), message);
}

bool CKonfigParamData::DdxSetConnection(const CServices& s, int index, std::string& message)
{
    return Refused(s, "connection", SetConnection(index), message);
}

bool CKonfigParamData::DdxSetLowRange(const CServices& s, int low, std::string& message)
{
    return Refused(s, "low-range", SetLowRange(low), message);
}

bool CKonfigParamData::DdxSetFahrenheit(const CServices& s, int f, std::string& message)
{
    return Refused(s, "unit", SetFahrenheit(f), message);
}

bool CKonfigParamData::DdxSetOutputOption(const CServices& s, int option, std::string& message)
{
    return Refused(s, "output-option", SetOutputOption(option), message);
}

bool CKonfigParamData::DdxSetFallingOutput(const CServices& s, int falling, std::string& message)
{
    return Refused(s, "falling", SetFallingOutput(falling), message);
}

bool CKonfigParamData::DdxSetSetupLocked(const CServices& s, int locked, std::string& message)
{
    return Refused(s, "setup-locked", SetSetupLocked(locked), message);
}

bool CKonfigParamData::DdxSetCalibrationLocked(const CServices& s, int locked, std::string& message)
{
    return Refused(s, "calibration-locked", SetCalibrationLocked(locked), message);
}

bool CKonfigParamData::DdxSetRangeStart(const CServices& s, double value, bool inF, std::string& message)
{
    return Refused(
        s, "range-start", SetRangeStart(value, inF), message, [&] { return GetLimitText(s, inF); });
}

bool CKonfigParamData::DdxSetRangeEnd(const CServices& s, double value, bool inF, std::string& message)
{
    return Refused(s, "range-end", SetRangeEnd(value, inF), message, [&] { return GetLimitText(s, inF); });
}

bool CKonfigParamData::DdxSetOffset(const CServices& s, double value, bool inF, std::string& message)
{
    // The lambda runs after SetOffset has cached the band, so it shows the band for the current
    // sensor, scaled by 1.8 for Fahrenheit.
    return Refused(s, "offset", SetOffset(value, inF), message, [&] {
        const double factor = inF ? 1.8 : 1.0;
        return FixedText(m_fOffsetLower * factor, 2) + " ... " + FixedText(m_fOffsetUpper * factor, 2)
            + (inF ? " °F" : " °C");
    });
}

bool CKonfigParamData::DdxSetLeadResistance(const CServices& s, double ohm, std::string& message)
{
    return Refused(s, "lead", SetLeadResistance(ohm), message);
}

bool CKonfigParamData::DdxSetFilterIndex(const CServices& s, int index, std::string& message)
{
    return Refused(s, "filter", SetFilterIndex(index), message);
}

bool CKonfigParamData::DdxSetFilterTime(const CServices& s, double t, std::string& message)
{
    // The filter as a time rather than a list entry: its own refusal texts.
    if (SetFilterTime(t))
        return true;
    // The message is three resource texts: the first on its own line, then the other two joined by
    // a blank.
    message = s.LoadResString(21796) + "\n" + s.LoadResString(21797) + " " + s.LoadResString(21798);
    return false;
}

bool CKonfigParamData::DdxSetColdJunctionTemperature(
    const CServices& s, double t, bool inF, const CTempConverter* lin, std::string& message)
{
    // Without the check flag the temperature is taken as far as it goes.
    return Refused(s, "cj-temp", SetColdJunctionTemperature(t, inF, lin) || GetCheckFlag() != 1, message,
        [&] { return std::string(inF ? " 32.0 .. 176.0 °F" : " 0.0 .. 80.0 °C"); });
}

bool CKonfigParamData::DdxSetTagNumber(const CServices& s, const std::string& text, std::string& message)
{
    // Refused fills the field's refusal text first, and that text is kept unless the check below
    // finds a character it can name.
    if (Refused(s, "tag", SetTagNumber(text), message))
        return true;
    // A character the code page cannot hold is named rather than the length.
    if (std::string unstorable = UnstorableCharacterText(s, text); !unstorable.empty())
        message = unstorable;
    return false;
}
