#pragma once

#include <array>

#include "model/COrvaObj.h"

// Bus parameters: a 32-bit value and four bytes. Never created by the program;
// kept so that files holding it load.
class CModbusParam : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CModbusParam();
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    void SetDefaults() override;

    uint32_t m_nValue = 0;
    std::array<uint8_t, 4> m_bytes {};
};
