/*
 * Declares the value object. GetBlockSize reports 4 bytes, matching the double word SerializeBlock
 * writes.
 */
#pragma once

#include "model/COrvaObj.h"

// A single 32-bit device value at a settable word address.
class CLongObj : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return m_nAddress; }
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return 4; }
    // Returns whether the address was taken; this version accepts any.
    virtual bool SetStartAddress(uint8_t address);

    int32_t GetValue() const { return m_nValue; }
    void SetValue(int32_t value) { m_nValue = value; }

private:
    int32_t m_nValue = 0;
    uint8_t m_nAddress = 0;
};
