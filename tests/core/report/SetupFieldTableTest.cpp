/*
 * Checks the setup field table against the configuration block it describes. The tests run
 * CKonfigParamData setters from defaults and compare the block before and after with the Bits that
 * rows and keys of CSetupFieldTable claim. Each Bits entry covers size bytes from offset, with one
 * mask applied to each of those bytes. Rows are looked up by key through Find and keys through
 * FindKey. ForEachBit and MaskOf turn Bits into a mask the size of the whole block. One test also
 * builds the input and output undo masks by hand and compares them with InputFieldMask and
 * OutputFieldMask.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/CKonfigParamData.h"
#include "model/CSetupFieldTable.h"

namespace {

using Block = CKonfigParamData::Block;

// Every bit a row's setter changes lies in the row: a field the rows miss
// would pass a compare as equal.
TEST(SetupFieldTableTest, EachRowHoldsTheBitsItsSetterWrites)
{
    // Each case pairs a row key with a setter that must succeed. Rows holding two fields call two
    // setters joined by &&, so the case fails if either setter refuses.
    const struct {
        const char* key;
        std::function<bool(CKonfigParamData&)> set;
    } cases[] = {
        { "connection", [](CKonfigParamData& k) { return k.SetConnection(2); } },
        { "lead", [](CKonfigParamData& k) { return k.SetLeadResistance(1.5); } },
        { "sensor", [](CKonfigParamData& k) { return k.SetSensorIndex(2) && k.SetFahrenheit(1); } },
        { "range", [](CKonfigParamData& k) { return k.SetRangeStart(-50.0) && k.SetRangeEnd(300.0); } },
        { "offset", [](CKonfigParamData& k) { return k.SetOffset(-1.5); } },
        { "filter", [](CKonfigParamData& k) { return k.SetFilterIndex(27); } },
        { "cold-junction",
            [](CKonfigParamData& k) {
                return k.SetExternalColdJunction(1) && k.SetColdJunctionVoltage(1.234);
            } },
        { "output-option", [](CKonfigParamData& k) { return k.SetOutputOption(1); } },
        { "falling", [](CKonfigParamData& k) { return k.SetFallingOutput(1); } },
        { "setup-locked", [](CKonfigParamData& k) { return k.SetSetupLocked(1); } },
        { "calibration-locked", [](CKonfigParamData& k) { return k.SetCalibrationLocked(1); } },
        { "tag", [](CKonfigParamData& k) { return k.SetTagNumber("TT-0123456"); } },
    };
    // Collects the row keys run here, so the last loop can require a case for every labelled row
    // that has bits.
    std::set<std::string> tested;
    for (const auto& c : cases) {
        const ConfigFieldRow* row = CSetupFieldTable::Find(c.key);
        ASSERT_NE(row, nullptr) << c.key;
        // A fresh object with defaults for each case keeps one case's changes out of the next
        // case's before block.
        CKonfigParamData k;
        k.SetDefaults();
        const Block before = k.GetBlock();
        ASSERT_TRUE(c.set(k)) << c.key;
        // Differs looks only at the row's bits, so it returns false if the setter wrote outside
        // them.
        EXPECT_TRUE(row->Differs(before, k.GetBlock())) << c.key;
        // Taking the row's bits back from before restores the whole block.
        Block restored = k.GetBlock();
        for (const ConfigFieldRow::Bits& part : row->bits)
            for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
                restored[i] = static_cast<uint8_t>((restored[i] & ~part.mask) | (before[i] & part.mask));
        EXPECT_EQ(restored, before) << c.key;
        tested.insert(c.key);
    }
    // Every shown row with bits is pinned here; keys are unique.
    std::set<std::string> keys;
    // Every row key must be unique, because set::insert reports false for a duplicate.
    for (const ConfigFieldRow& row : CSetupFieldTable::Rows()) {
        EXPECT_TRUE(keys.insert(row.key).second) << row.key;
        // Only rows whose first part has a nonzero size and that carry a label must have a case.
        if (row.bits[0].size && row.label) {
            EXPECT_TRUE(tested.count(row.key)) << row.key;
        }
    }
}

} // namespace

namespace {

// The undo masks follow from the rows and own the same bytes as always: what
// the view's dialog sets plus what the computation derives from it.
TEST(SetupFieldTableTest, UndoMasksComeFromTheRows)
{
    using K = CKonfigParamData;
    // Expected input mask: the low nibble of the flags byte, 0x1F of the type byte, and bytes
    // 2..17, 30..31 and 34..117 in full.
    Block input {};
    input[K::kOffFlags] = 0x0F;
    input[K::kOffType] = 0x1F;
    for (std::size_t i = 2; i < 18; ++i)
        input[i] = 0xFF;
    input[30] = input[31] = 0xFF;
    for (std::size_t i = 34; i < 118; ++i)
        input[i] = 0xFF;
    // Expected output mask: 0x60 of the flags byte and bytes 38..117. These bytes also lie inside
    // the input range 34..117, while the flags byte is split between the two masks.
    Block output {};
    output[K::kOffFlags] = 0x60;
    for (std::size_t i = 38; i < 118; ++i)
        output[i] = 0xFF;
    // Whole blocks are compared, so any extra or missing bit in either mask fails.
    EXPECT_EQ(K::InputFieldMask(), input);
    EXPECT_EQ(K::OutputFieldMask(), output);
}

} // namespace

namespace {

using Bits = ConfigFieldRow::Bits;

// Calls f once per byte of the part, with the byte's index and the part's mask. A part with size
// zero makes no call.
template <class F> void ForEachBit(const Bits& part, F f)
{
    for (std::size_t i = part.offset; i < std::size_t { part.offset } + part.size; ++i)
        f(i, part.mask);
}

// ORs all parts into one mask, so overlapping parts merge silently, e.g. {offset 3, size 2, mask
// 0x0F} and {offset 4, size 1, mask 0xF0} give byte 3 = 0x0F and byte 4 = 0xFF. The overlap checks
// below therefore test each mask against an accumulated one.
Block MaskOf(std::span<const Bits> parts)
{
    Block mask {};
    for (const Bits& part : parts)
        ForEachBit(part, [&](std::size_t i, uint8_t m) { mask[i] = static_cast<uint8_t>(mask[i] | m); });
    return mask;
}

// The rows share no bit; a row's keys hold its bits between them, each key
// its own; every row is reached by a key of set or a value of dump.
TEST(SetupFieldTableTest, RowsKeysAndDumpCoverTheBlockOnce)
{
    // Gathers every row's mask; a bit already set here when a later row claims it means two rows
    // share that bit.
    Block seen {};
    for (const ConfigFieldRow& row : CSetupFieldTable::Rows()) {
        const Block mask = MaskOf(row.bits);
        for (std::size_t i = 0; i < mask.size(); ++i) {
            EXPECT_EQ(seen[i] & mask[i], 0) << row.key << " byte " << i;
            seen[i] = static_cast<uint8_t>(seen[i] | mask[i]);
        }
        // Gathers the masks of this row's keys to check that they split the row without overlap.
        Block keys {};
        // A row counts as reached if one of its keys is a set key or if a dump entry names it.
        bool reached = false;
        for (const ConfigFieldKey& field : CSetupFieldTable::Keys()) {
            if (field.row != std::string(row.key))
                continue;
            reached = reached || field.IsSetKey();
            // A key holds a single Bits entry, so it is wrapped as a span of one element.
            const Block own = MaskOf(std::span(&field.bits, 1));
            for (std::size_t i = 0; i < own.size(); ++i) {
                EXPECT_EQ(keys[i] & own[i], 0) << field.key;
                EXPECT_EQ(own[i] & ~mask[i], 0) << field.key << " outside " << row.key;
                keys[i] = static_cast<uint8_t>(keys[i] | own[i]);
            }
        }
        // A row whose keys claim no bits at all is exempt; otherwise its keys together must cover
        // exactly the row's mask.
        if (keys != Block {}) {
            EXPECT_EQ(keys, mask) << row.key;
        }
        for (const ConfigDumpEntry& entry : CSetupFieldTable::DumpEntries())
            reached = reached || entry.row == std::string(row.key);
        EXPECT_TRUE(reached) << row.key;
    }
    // Each key and each dump entry must name a row that Find resolves.
    for (const ConfigFieldKey& field : CSetupFieldTable::Keys())
        EXPECT_NE(CSetupFieldTable::Find(field.row), nullptr) << field.key;
    for (const ConfigDumpEntry& entry : CSetupFieldTable::DumpEntries())
        EXPECT_NE(CSetupFieldTable::Find(entry.row), nullptr) << entry.name;
}

// Each key's setter writes inside the key's bits (the input class inside its
// row's); every key has its refusal text.
TEST(SetupFieldTableTest, EachKeyHoldsTheBitsItsSetterWrites)
{
    // Adds a hook that runs before the snapshot; by default it does nothing. The cj-temp case uses
    // it to switch on the external cold junction before its setter runs.
    const struct {
        const char* key;
        std::function<bool(CKonfigParamData&)> set;
        std::function<void(CKonfigParamData&)> before = [](CKonfigParamData&) {};
    } cases[] = {
        { "input", [](CKonfigParamData& k) { return k.SetInputClass(0); } },
        { "sensor", [](CKonfigParamData& k) { return k.SetSensorIndex(3); } },
        { "connection", [](CKonfigParamData& k) { return k.SetConnection(2); } },
        { "lead", [](CKonfigParamData& k) { return k.SetLeadResistance(1.5); } },
        { "unit", [](CKonfigParamData& k) { return k.SetFahrenheit(1); } },
        { "range-start", [](CKonfigParamData& k) { return k.SetRangeStart(-50.0); } },
        { "range-end", [](CKonfigParamData& k) { return k.SetRangeEnd(300.0); } },
        { "offset", [](CKonfigParamData& k) { return k.SetOffset(-1.5); } },
        { "filter", [](CKonfigParamData& k) { return k.SetFilterIndex(27); } },
        { "cold-junction", [](CKonfigParamData& k) { return k.SetExternalColdJunction(1); } },
        { "cj-temp", [](CKonfigParamData& k) { return k.SetColdJunctionVoltage(1.234); },
            [](CKonfigParamData& k) { k.SetExternalColdJunction(1); } },
        { "output-option", [](CKonfigParamData& k) { return k.SetOutputOption(1); } },
        { "falling", [](CKonfigParamData& k) { return k.SetFallingOutput(1); } },
        { "tag", [](CKonfigParamData& k) { return k.SetTagNumber("TT-0123456"); } },
        { "low-range", [](CKonfigParamData& k) { return k.SetLowRange(0); } },
        { "setup-locked", [](CKonfigParamData& k) { return k.SetSetupLocked(1); } },
        { "calibration-locked", [](CKonfigParamData& k) { return k.SetCalibrationLocked(1); } },
    };
    std::set<std::string> tested;
    for (const auto& c : cases) {
        const ConfigFieldKey* field = CSetupFieldTable::FindKey(c.key);
        ASSERT_NE(field, nullptr) << c.key;
        const ConfigFieldRow* row = CSetupFieldTable::Find(field->row);
        ASSERT_NE(row, nullptr) << c.key;
        CKonfigParamData k;
        k.SetDefaults();
        // Set before the snapshot in every case, so this flag is part of before and never counts
        // as a change made by the setter.
        k.SetCheckFlag(1);
        c.before(k);
        const Block before = k.GetBlock();
        ASSERT_TRUE(c.set(k)) << c.key;
        // The setter must change something, so a setter that writes nothing cannot pass the mask
        // check below.
        EXPECT_NE(k.GetBlock(), before) << c.key;
        // A key whose own Bits has size zero is checked against its whole row's mask instead.
        const Block mask = field->bits.size ? MaskOf(std::span(&field->bits, 1)) : MaskOf(row->bits);
        for (std::size_t i = 0; i < mask.size(); ++i)
            EXPECT_EQ((k.GetBlock()[i] ^ before[i]) & ~mask[i], 0) << c.key << " byte " << i;
        tested.insert(c.key);
    }
    // Every key in the table needs a case here and a non-empty refusal text.
    for (const ConfigFieldKey& field : CSetupFieldTable::Keys()) {
        EXPECT_TRUE(tested.count(field.key)) << field.key;
        EXPECT_NE(field.refusal[0], 0u) << field.key;
    }
}

} // namespace
