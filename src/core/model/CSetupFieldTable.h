#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "model/CKonfigParamData.h"

struct CServices;

// One field of the configuration block as the setup view shows it and the
// compare names it: its key (the name diff and the contract use), the view's
// section and label (0 for a device value the computation derives), the bits
// of the block that hold it (no two rows share a bit) and the views whose undo
// step owns them.
struct ConfigFieldRow {
    enum class Section { Input, Output, DeviceData, Tag };
    enum : uint8_t { kUndoInput = 1, kUndoOutput = 2 };
    // Bytes offset .. offset + size - 1, each through mask.
    struct Bits {
        uint8_t offset = 0;
        uint8_t size = 0;
        uint8_t mask = 0xFF;
    };
    const char* key;
    Section section;
    unsigned label; // text id of the view's label ("\tFilterzeit:")
    Bits bits[2];
    uint8_t undo = 0;
    // What a raw byte of the field means, for the compare's raw values
    // ("0.1 s"); null when the bytes speak for themselves.
    std::string (*byteNote)(const CServices& services, uint8_t byte) = nullptr;

    bool Differs(const CKonfigParamData::Block& a, const CKonfigParamData::Block& b) const;
    // The raw value: text 25190 ("Byte ") and the bytes in decimal, with the
    // note of a one-byte field ("Byte 126 (nicht in der Tabelle)").
    std::string Raw(const CServices& services, const CKonfigParamData::Block& block) const;
};

// One value a front end takes for a row: its key (k11ctl's set key), the bits
// of its row it holds, its kind and the words a choice accepts, the texts of
// its refusal and tool-tip, and the input dialog's control.
struct ConfigFieldKey {
    // Device: set by the computation or the transmitter, not offered by set.
    enum class Kind { Choice, Flag, Index, Number, Text, Device };
    const char* key;
    const char* row;
    Kind kind;
    // Within the row's bits; none for a value its row's other keys encode
    // (the input class lives in the connection's bits).
    ConfigFieldRow::Bits bits {};
    // The words set accepts for a choice or flag, by value (0, 1, 2).
    std::array<const char*, 3> words {};
    // What the help names the value ("OHM", "rtd|tc"); null: the words joined by '|'.
    const char* hint = nullptr;
    // A refusal: refusal[0], then "\n" refusal[1], then " " refusal[2]; the
    // setter may add its limits.
    std::array<unsigned, 3> refusal {};
    // Other refusals that name the value (the input dialog's checks across values).
    std::array<unsigned, 3> namedBy {};
    // Object name of the input dialog's control that takes the focus on a refusal.
    const char* control = nullptr;
    unsigned tip = 0;

    bool IsSetKey() const { return kind != Kind::Device; }
    // The value of a choice or flag word; false for a word the key does not accept.
    bool ChoiceValue(const std::string& word, int& value) const;
    // "input=rtd|tc", "lead=OHM": the key as k11ctl's help shows it.
    std::string HelpItem() const;
    std::string RefusalText(const CServices& services) const;
};

// A decoded value of k11ctl's dump: its name, the row whose bits hold it and
// its JSON text.
struct ConfigDumpEntry {
    const char* name;
    const char* row;
    std::string (*json)(const CKonfigParamData& konfig);
};

// The rows of the configuration block's fields: the user's in the order of
// the setup view, then the device values.
class CSetupFieldTable {
public:
    static std::span<const ConfigFieldRow> Rows();
    // The keys of the rows, set's in the order of its help.
    static std::span<const ConfigFieldKey> Keys();
    static const ConfigFieldKey* FindKey(const std::string& key);
    // The key whose refusal (or a check naming it) message starts with; null for none.
    static const ConfigFieldKey* FindByMessage(const CServices& services, const std::string& message);
    // The decoded values of dump, in its order.
    static std::span<const ConfigDumpEntry> DumpEntries();
    // The bits of the rows whose undo holds flag (kUndoInput, kUndoOutput).
    static CKonfigParamData::Block UndoMask(uint8_t flag);
    // The row whose view label has text id label; null for none.
    static const ConfigFieldRow* FindByLabel(unsigned label);
    static const ConfigFieldRow* Find(const std::string& key);
};
