#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/CKonfigParamData.h"

struct CServices;

// One field of the configuration block as the setup view shows it and the
// compare names it: its key (the name k11ctl uses), the view's section and
// label (0 for a device value the computation derives), the bits of the
// block that hold it and the views whose undo step owns them.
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

// The rows of the configuration block's fields: the user's in the order of
// the setup view, then the device values.
class CSetupFieldTable {
public:
    static std::span<const ConfigFieldRow> Rows();
    // The bits of the rows whose undo holds flag (kUndoInput, kUndoOutput).
    static CKonfigParamData::Block UndoMask(uint8_t flag);
    // The row whose view label has text id label; null for none.
    static const ConfigFieldRow* FindByLabel(unsigned label);
    static const ConfigFieldRow* Find(const std::string& key);
};
