#include "model/CSetupFieldTable.h"

#include "base/Services.h"

namespace {

using Block = CKonfigParamData::Block;
using K = CKonfigParamData;
using S = ConfigFieldRow::Section;
constexpr uint8_t In = ConfigFieldRow::kUndoInput;
constexpr uint8_t Out = ConfigFieldRow::kUndoOutput;

enum : unsigned {
    IDS_SECONDS = 21756,
    IDS_RAW_BYTE = 25190,
    IDS_NOT_IN_TABLE = 25191,
};

constexpr uint8_t Off(std::size_t offset)
{
    return static_cast<uint8_t>(offset);
}

// The filter byte by the filter table: its time, or that no entry has it.
std::string FilterNote(const CServices& services, uint8_t byte)
{
    for (int i = 0; i < K::kFilterCount; ++i)
        if (K::FilterByte(i) == byte)
            return K::FilterText(i) + services.LoadResString(IDS_SECONDS);
    return services.LoadResString(IDS_NOT_IN_TABLE);
}

// Input class and connection share bits 0-1 of the flags byte (0 is a
// thermocouple, else the connection + 1): the connection row holds them, as
// a change of class always changes the input's text. The unit bit changes
// the texts of sensor, range and offset.
const ConfigFieldRow kRows[] = {
    { "input", S::Input, 21746, {}, In },
    { "connection", S::Input, 21750, { { Off(K::kOffFlags), 1, 0x03 } }, In },
    { "lead", S::Input, 21752, { { Off(K::kOffLead), 1 } }, In },
    { "sensor", S::Input, 21753, { { Off(K::kOffType), 1, 0x1F } }, In },
    { "range", S::Input, 21754, { { Off(K::kOffRangeStart), 4 }, { Off(K::kOffType), 1, 0x10 } }, In },
    { "offset", S::Input, 21755, { { Off(K::kOffOffset), 2 }, { Off(K::kOffType), 1, 0x10 } }, In },
    { "filter", S::Input, 21757, { { Off(K::kOffFilter), 1 } }, In, FilterNote },
    { "cold-junction", S::Input, 21765, { { Off(K::kOffColdJunction), 2 }, { Off(K::kOffFlags), 1, 0x08 } },
        In },
    { "output-option", S::Output, 21769, { { Off(K::kOffFlags), 1, 0x20 } }, Out },
    { "falling", S::Output, 21772, { { Off(K::kOffFlags), 1, static_cast<uint8_t>(tw::kBitFalling) } }, Out },
    { "setup-locked", S::DeviceData, 21773, { { Off(K::kOffType), 1, 0x40 } } },
    { "calibration-locked", S::DeviceData, 21774, { { Off(K::kOffType), 1, 0x80 } } },
    { "tag", S::Tag, 22048, { { Off(K::kOffTag), K::kTagLength } } },
    // Device values the input's computation derives; the falling bit inverts the table.
    { "front-end", S::Input, 0, { { Off(K::kOffFrontEnd), 4 } }, In },
    { "input-range", S::Input, 0, { { Off(K::kOffInputStart), 8 } }, In },
    { "low-range", S::Input, 0, { { Off(K::kOffFlags), 1, 0x04 } }, In },
    { "table", S::Input, 0, { { Off(K::kOffTable), 2 * K::kTableWords } }, In | Out },
};

} // namespace

bool ConfigFieldRow::Differs(const Block& a, const Block& b) const
{
    for (const Bits& part : bits)
        for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
            if ((a[i] ^ b[i]) & part.mask)
                return true;
    return false;
}

std::string ConfigFieldRow::Raw(const CServices& services, const Block& block) const
{
    std::string out = services.LoadResString(IDS_RAW_BYTE);
    bool first = true;
    for (const Bits& part : bits)
        for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i) {
            out += (first ? "" : " ") + std::to_string(block[i] & part.mask);
            first = false;
        }
    if (byteNote && bits[0].size == 1 && bits[1].size == 0)
        out += " (" + byteNote(services, static_cast<uint8_t>(block[bits[0].offset] & bits[0].mask)) + ")";
    return out;
}

std::span<const ConfigFieldRow> CSetupFieldTable::Rows()
{
    return kRows;
}

Block CSetupFieldTable::UndoMask(uint8_t flag)
{
    Block mask {};
    for (const ConfigFieldRow& row : kRows)
        if (row.undo & flag)
            for (const ConfigFieldRow::Bits& part : row.bits)
                for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
                    mask[i] = static_cast<uint8_t>(mask[i] | part.mask);
    return mask;
}

const ConfigFieldRow* CSetupFieldTable::FindByLabel(unsigned label)
{
    if (label == 0)
        return nullptr;
    for (const ConfigFieldRow& row : kRows)
        if (row.label == label)
            return &row;
    return nullptr;
}

const ConfigFieldRow* CSetupFieldTable::Find(const std::string& key)
{
    for (const ConfigFieldRow& row : kRows)
        if (key == row.key)
            return &row;
    return nullptr;
}
