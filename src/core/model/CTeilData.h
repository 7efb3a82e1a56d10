#pragma once

#include <array>

#include "model/COrvaObj.h"

// Any slice of device memory: address and length (at most 160 bytes) are set
// before a transfer.
class CTeilData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr uint16_t kMaxLength = 160;

    bool Assign(const COrvaObj&) override { return true; }
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return m_nAddress; }
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return m_nLength; }

    void SetStartAddress(uint8_t address) { m_nAddress = address; }
    // Refuses a length above 160.
    bool SetLength(uint16_t length);
    uint8_t* Data() { return m_data.data(); }
    const uint8_t* Data() const { return m_data.data(); }

private:
    uint8_t m_nAddress = 0;
    uint16_t m_nLength = 0;
    std::array<uint8_t, kMaxLength> m_data {};
};
