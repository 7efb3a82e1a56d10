/*
 * Declares a COrvaObj holding one 16-bit value with a fixed two-byte block size and a settable
 * start address whose virtual setter reports acceptance through its bool result.
 */
#pragma once

#include "model/COrvaObj.h"

// A single 16-bit device value at a settable word address.
class CWordObj : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return m_nAddress; }
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return 2; }
    virtual bool SetStartAddress(uint8_t address);

    uint16_t GetValue() const { return m_nValue; }
    void SetValue(uint16_t value) { m_nValue = value; }

private:
    uint16_t m_nValue = 0;
    uint8_t m_nAddress = 0;
};
