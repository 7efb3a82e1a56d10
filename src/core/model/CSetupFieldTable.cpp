/*
 * Defines three constant tables over the configuration block and the lookups on them. kRows names
 * each field and the masked bytes that hold it; kKeys lists the values a front end sets, or the
 * device sets, each pointing at a row by its key; kDump turns a CKonfigParamData into named JSON
 * values. Rows drive the comparison of two blocks, the raw display and the undo masks, while keys
 * drive word parsing, help text and tracing a refusal message back to its key. Every lookup is a
 * linear scan that returns a pointer into a static table, or null.
 */
#include "model/CSetupFieldTable.h"

#include "base/JsonText.h"
#include "base/Services.h"

namespace {

using Block = CKonfigParamData::Block;
using K = CKonfigParamData;
using S = ConfigFieldRow::Section;
// Undo flags of a row; a row may carry both, like the table, whose bytes then enter both views'
// undo masks.
constexpr uint8_t In = ConfigFieldRow::kUndoInput;
constexpr uint8_t Out = ConfigFieldRow::kUndoOutput;

enum : unsigned {
    IDS_SECONDS = 21756,
    IDS_RAW_BYTE = 25190,
    IDS_NOT_IN_TABLE = 25191,
};

// Narrows a block offset to the single byte that Bits stores, so every offset used in the tables
// must fit in a byte.
constexpr uint8_t Off(std::size_t offset)
{
    return static_cast<uint8_t>(offset);
}

// The filter byte by the filter table: its time, or that no entry has it.
std::string FilterNote(const CServices& services, uint8_t byte)
{
    // Scans the filter table for an entry whose byte equals the raw byte and returns its time text
    // followed by the seconds text; a byte no entry has gets the not-in-table text.
    for (int i = 0; i < K::kFilterCount; ++i)
        if (K::FilterByte(i) == byte)
            return K::FilterText(i) + services.LoadResString(IDS_SECONDS);
    return services.LoadResString(IDS_NOT_IN_TABLE);
}

// Input class and connection share bits 0-1 of the flags byte (0 is a
// thermocouple, else the connection + 1): the connection row holds them, as
// a change of class always changes the input's text. The sensor row holds the
// unit bit; a change of unit also changes the texts of range and offset.
const ConfigFieldRow kRows[] = {
    { "input", S::Input, 21746, {}, In },
    { "connection", S::Input, 21750, { { Off(K::kOffFlags), 1, 0x03 } }, In },
    { "lead", S::Input, 21752, { { Off(K::kOffLead), 1 } }, In },
    { "sensor", S::Input, 21753, { { Off(K::kOffType), 1, 0x1F } }, In },
    { "range", S::Input, 21754, { { Off(K::kOffRangeStart), 4 } }, In },
    { "offset", S::Input, 21755, { { Off(K::kOffOffset), 2 } }, In },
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

using Kind = ConfigFieldKey::Kind;

// The input class has no bits of its own: it is the connection row's 0 or not.
const ConfigFieldKey kKeys[] = {
    { .key = "input",
        .row = "connection",
        .kind = Kind::Choice,
        .words = { "tc", "rtd" },
        .hint = "rtd|tc",
        .refusal = { 21776 },
        .control = "c1086",
        .tip = 23100 },
    { .key = "sensor",
        .row = "sensor",
        .kind = Kind::Index,
        .bits = { Off(K::kOffType), 1, 0x0F },
        .hint = "N",
        .refusal = { 21778 },
        .namedBy = { 21779 },
        .control = "c1037",
        .tip = 23101 },
    { .key = "connection",
        .row = "connection",
        .kind = Kind::Choice,
        .bits = { Off(K::kOffFlags), 1, 0x03 },
        .words = { "0", "1", "2" },
        .refusal = { 21781 },
        .control = "c1088",
        .tip = 23102 },
    { .key = "lead",
        .row = "lead",
        .kind = Kind::Number,
        .bits = { Off(K::kOffLead), 1 },
        .hint = "OHM",
        .refusal = { 21785, 21786, 21787 },
        .control = "c1070",
        .tip = 23103 },
    { .key = "unit",
        .row = "sensor",
        .kind = Kind::Choice,
        .bits = { Off(K::kOffType), 1, 0x10 },
        .words = { "C", "F" },
        .refusal = { 21789 },
        .control = "c1066",
        .tip = 23104 },
    { .key = "range-start",
        .row = "range",
        .kind = Kind::Number,
        .bits = { Off(K::kOffRangeStart), 2 },
        .hint = "T",
        .refusal = { 21782 },
        .namedBy = { 21780, 21904 },
        .control = "c1068",
        .tip = 23105 },
    { .key = "range-end",
        .row = "range",
        .kind = Kind::Number,
        .bits = { Off(K::kOffRangeEnd), 2 },
        .hint = "T",
        .refusal = { 21783 },
        .namedBy = { 21775 },
        .control = "c1069",
        .tip = 23106 },
    { .key = "offset",
        .row = "offset",
        .kind = Kind::Number,
        .bits = { Off(K::kOffOffset), 2 },
        .hint = "T",
        .refusal = { 21784 },
        .control = "c1073",
        .tip = 23107 },
    { .key = "filter",
        .row = "filter",
        .kind = Kind::Index,
        .bits = { Off(K::kOffFilter), 1 },
        .hint = "N",
        .refusal = { 21799, 21800, 21801 },
        .control = "c2116",
        .tip = 23108 },
    { .key = "cold-junction",
        .row = "cold-junction",
        .kind = Kind::Choice,
        .bits = { Off(K::kOffFlags), 1, 0x08 },
        .words = { "internal", "external" },
        .refusal = { 21777 },
        .control = "c1071",
        .tip = 23109 },
    { .key = "cj-temp",
        .row = "cold-junction",
        .kind = Kind::Number,
        .bits = { Off(K::kOffColdJunction), 2 },
        .hint = "T",
        .refusal = { 21790, 21791 },
        .control = "c1074",
        .tip = 23110 },
    { .key = "output-option",
        .row = "output-option",
        .kind = Kind::Flag,
        .bits = { Off(K::kOffFlags), 1, 0x20 },
        .words = { "0", "1" },
        .refusal = { 21792 },
        .tip = 23111 },
    { .key = "falling",
        .row = "falling",
        .kind = Kind::Flag,
        .bits = { Off(K::kOffFlags), 1, static_cast<uint8_t>(tw::kBitFalling) },
        .words = { "0", "1" },
        .refusal = { 21793 },
        .tip = 23112 },
    { .key = "tag",
        .row = "tag",
        .kind = Kind::Text,
        .bits = { Off(K::kOffTag), K::kTagLength },
        .hint = "TEXT",
        .refusal = { 21802 },
        .tip = 23113 },
    { .key = "low-range",
        .row = "low-range",
        .kind = Kind::Device,
        .bits = { Off(K::kOffFlags), 1, 0x04 },
        .refusal = { 21788 } },
    { .key = "setup-locked",
        .row = "setup-locked",
        .kind = Kind::Device,
        .bits = { Off(K::kOffType), 1, 0x40 },
        .refusal = { 21794 } },
    { .key = "calibration-locked",
        .row = "calibration-locked",
        .kind = Kind::Device,
        .bits = { Off(K::kOffType), 1, 0x80 },
        .refusal = { 21795 } },
};

// Integer dump values are written as plain decimal text with no JSON quoting.
std::string Int(long long v)
{
    return std::to_string(v);
}

// Each entry reads one decoded value through CKonfigParamData's getters and names the row whose
// bits hold it, so several entries can share a row: unit, sensor and customer-linearization all
// point at the sensor row. Range start, range end and offset are given in degrees Fahrenheit when
// the unit bit selects it.
const ConfigDumpEntry kDump[] = {
    { "input", "input", [](const K& k) { return JsonString(k.IsResistanceInput() ? "rtd" : "tc"); } },
    { "sensor", "sensor", [](const K& k) { return Int(k.GetSensorIndex()); } },
    { "customer-linearization", "sensor", [](const K& k) { return JsonBool(k.IsCustomerLinearization()); } },
    { "connection", "connection", [](const K& k) { return Int(k.GetConnection()); } },
    { "lead", "lead", [](const K& k) { return JsonNumber(k.GetLeadResistance()); } },
    { "unit", "sensor", [](const K& k) { return JsonString(k.IsFahrenheit() ? "F" : "C"); } },
    { "range-start", "range", [](const K& k) { return JsonNumber(k.GetRangeStart(k.IsFahrenheit())); } },
    { "range-end", "range", [](const K& k) { return JsonNumber(k.GetRangeEnd(k.IsFahrenheit())); } },
    { "offset", "offset", [](const K& k) { return JsonNumber(k.GetOffset(k.IsFahrenheit())); } },
    { "filter", "filter", [](const K& k) { return Int(k.GetFilterIndex()); } },
    { "filter-time", "filter", [](const K& k) { return JsonString(k.GetFilterText()); } },
    { "cold-junction", "cold-junction",
        [](const K& k) { return JsonString(k.IsExternalColdJunction() ? "external" : "internal"); } },
    { "cj-voltage", "cold-junction", [](const K& k) { return JsonNumber(k.GetColdJunctionVoltage()); } },
    { "output-option", "output-option", [](const K& k) { return Int(k.GetOutputOption()); } },
    { "falling", "falling", [](const K& k) { return Int(k.IsFallingOutput() ? 1 : 0); } },
    { "tag", "tag", [](const K& k) { return JsonString(k.GetTagNumber()); } },
    { "low-range", "low-range", [](const K& k) { return Int(k.IsLowRange() ? 1 : 0); } },
    { "setup-locked", "setup-locked", [](const K& k) { return Int(k.IsSetupLocked() ? 1 : 0); } },
    { "calibration-locked", "calibration-locked",
        [](const K& k) { return Int(k.IsCalibrationLocked() ? 1 : 0); } },
    { "input-range-start", "input-range", [](const K& k) { return Int(k.GetInputRangeStart()); } },
    { "input-range-end", "input-range", [](const K& k) { return Int(k.GetInputRangeEnd()); } },
    { "front-end", "front-end",
        [](const K& k) { return JsonByteList(std::span(k.GetBlock()).subspan(K::kOffFrontEnd, 4)); } },
    { "cold-junction-word", "cold-junction",
        [](const K& k) {
            // The raw cold-junction word, low byte first: bytes 0x10 and 0x27 give 0x2710, which
            // is 10000.
            const Block& b = k.GetBlock();
            return Int(b[K::kOffColdJunction] | (b[K::kOffColdJunction + 1] << 8));
        } },
    { "table", "table", [](const K& k) { return JsonByteList(k.GetTable()); } },
};

} // namespace

bool ConfigFieldKey::ChoiceValue(const std::string& word, int& value) const
{
    // Only choice and flag keys accept words; number, index, text and device keys refuse every
    // word.
    if (kind != Kind::Choice && kind != Kind::Flag)
        return false;
    // The value is the word's position among the words, compared exactly: connection's "2" gives 2
    // and input's "rtd" gives 1. Null slots never match.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] && word == words[i]) {
            value = static_cast<int>(i);
            return true;
        }
    return false;
}

std::string ConfigFieldKey::HelpItem() const
{
    std::string out = std::string(key) + "=";
    // A hint replaces the words. Otherwise the words are joined by "|" up to the first null slot,
    // so connection gives "connection=0|1|2" and a key with neither, like low-range, gives
    // "low-range=".
    if (hint)
        return out + hint;
    for (std::size_t i = 0; i < words.size() && words[i]; ++i)
        out += (i ? "|" : "") + std::string(words[i]);
    return out;
}

std::string ConfigFieldKey::RefusalText(const CServices& services) const
{
    // An id of 0 adds no text. For lead the result is text 21785, a newline, text 21786, a space
    // and text 21787.
    std::string out = refusal[0] ? services.LoadResString(refusal[0]) : std::string {};
    if (refusal[1])
        out += "\n" + services.LoadResString(refusal[1]);
    if (refusal[2])
        out += " " + services.LoadResString(refusal[2]);
    return out;
}

bool ConfigFieldRow::Differs(const Block& a, const Block& b) const
{
    // Compares every byte of both ranges only through its mask, so other fields' bits in a shared
    // byte never count: the sensor row's 0x1F on the type byte ignores the lock bits 0x40 and
    // 0x80. An unused second range has size 0 and adds no bytes.
    for (const Bits& part : bits)
        for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
            if ((a[i] ^ b[i]) & part.mask)
                return true;
    return false;
}

std::string ConfigFieldRow::Raw(const CServices& services, const Block& block) const
{
    // Follows the raw-byte text with each masked byte in decimal, separated by spaces; the range
    // row's four bytes give four numbers.
    std::string out = services.LoadResString(IDS_RAW_BYTE);
    bool first = true;
    for (const Bits& part : bits)
        for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i) {
            out += (first ? "" : " ") + std::to_string(block[i] & part.mask);
            first = false;
        }
    // A note is added only for a field of one byte in a single range, like the filter, and it is
    // given the masked byte.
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
    // ORs the masks of every row that carries the flag into each of its bytes; rows without it,
    // such as the locks and the tag, leave zeros and stay out of both undo steps. Under kUndoInput
    // the flags byte gets 0x03 | 0x04 | 0x08, which is 0x0F.
    Block mask {};
    for (const ConfigFieldRow& row : kRows)
        if (row.undo & flag)
            for (const ConfigFieldRow::Bits& part : row.bits)
                for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
                    mask[i] = static_cast<uint8_t>(mask[i] | part.mask);
    return mask;
}

std::span<const ConfigFieldKey> CSetupFieldTable::Keys()
{
    return kKeys;
}

const ConfigFieldKey* CSetupFieldTable::FindKey(const std::string& key)
{
    // Exact, case-sensitive match on the key name; the keys in the table are all distinct.
    for (const ConfigFieldKey& k : kKeys)
        if (key == k.key)
            return &k;
    return nullptr;
}

const ConfigFieldKey* CSetupFieldTable::FindByMessage(const CServices& services, const std::string& message)
{
    // A text counts only when its id is nonzero, the text is found and not empty, and the message
    // starts with it, so an empty text cannot claim every message.
    auto starts = [&](unsigned id) {
        const std::string* text = id ? services.strings.Find(id) : nullptr;
        return text && !text->empty() && message.compare(0, text->size(), *text) == 0;
    };
    // Keys are tried in table order, each one's first refusal text before the ids that name it,
    // and the first prefix match wins. The second and third refusal parts are never tested.
    for (const ConfigFieldKey& k : kKeys) {
        if (starts(k.refusal[0]))
            return &k;
        for (unsigned id : k.namedBy)
            if (starts(id))
                return &k;
    }
    return nullptr;
}

std::span<const ConfigDumpEntry> CSetupFieldTable::DumpEntries()
{
    return kDump;
}

const ConfigFieldRow* CSetupFieldTable::FindByLabel(unsigned label)
{
    // Label 0 marks the device values, which have no view label, so it finds nothing instead of
    // the first such row.
    if (label == 0)
        return nullptr;
    for (const ConfigFieldRow& row : kRows)
        if (row.label == label)
            return &row;
    return nullptr;
}

const ConfigFieldRow* CSetupFieldTable::Find(const std::string& key)
{
    // Searches row keys, not value keys: "unit" is a value key whose row is "sensor", so
    // Find("unit") gives null.
    for (const ConfigFieldRow& row : kRows)
        if (key == row.key)
            return &row;
    return nullptr;
}
