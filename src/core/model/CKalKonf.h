/*
 * Declares the calibration object: four signed 32-bit values, zero by default, sent as a 16-byte
 * block.
 */
#pragma once

#include <array>

#include "model/COrvaObj.h"

// Four 32-bit calibration values at device word 0.
class CKalKonf : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CKalKonf();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return 16; }
    void SetDefaults() override { m_values.fill(0); }

    // Public, so callers read and change the values directly.
    std::array<int32_t, 4> m_values {};
};
