#pragma once

#include <functional>
#include <string>

#include "model/COrvaObj.h"
#include "model/TransmitterWords.h"

// The transmitter's configuration code (device word 16): family, model and
// variant, decoded into device name, type number and E-number.
class CGeraeteKonfig : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr uint16_t kDefaultCode = 0x8801;

    CGeraeteKonfig();
    // The file holds the from-device flag as a word, not the code.
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return tw::kWordDeviceCode; }
    // The code, most significant byte first.
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return 2; }
    void SetDefaults() override;

    bool IsFromDevice() const { return m_bFromDevice != 0; }
    void SetFromDevice(bool flag) { m_bFromDevice = flag ? 1 : 0; }
    std::string GetDeviceName(bool secondBrand = false) const;
    std::string GetTypeNumber() const;
    std::string GetENumber() const;
    // explain is called with this code and the default one when the check fails.
    using Explain = std::function<void(const CGeraeteKonfig& found, const CGeraeteKonfig& expected)>;
    bool CheckTypeNumber(const CProgrammVersion& version, const Explain& explain = {}) const;
    bool CheckSupported(const Explain& explain = {}) const;
    bool SetFamily2(int arg);

    uint16_t GetCode() const { return m_nCode; }
    void SetCode(uint16_t code) { m_nCode = code; }

private:
    uint16_t m_nCode = kDefaultCode;
    int32_t m_bFromDevice = 0;
};
