/*
 * Declares a COrvaObj whose whole state is one fixed byte array. Assign copies it, SerializeBlock
 * writes it raw, and GetBlockSize reports its length.
 */
#pragma once

#include <array>

#include "model/COrvaObj.h"

// An 80-byte block: 40 linearization words. Stored after its version reference.
class CLinWerte : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr uint16_t kSize = 80;

    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return kSize; }

    std::array<uint8_t, kSize> m_block {};
};
