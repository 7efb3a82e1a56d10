#pragma once

#include <array>

#include "model/COrvaObj.h"

// The customer linearization table: range start and end, then up to 40 points
// (sensor value, temperature in degrees Celsius), little-endian floats in a
// 344-byte block of the setup file. 111111.0 marks an empty point.
class CKundLinData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr std::size_t kSize = 344;
    static constexpr int kPoints = 40;
    static constexpr float kEmpty = 111111.0f;

    CKundLinData();
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SetDefaults() override;

    float GetRangeStart() const { return Float(0); }
    void SetRangeStart(float v) { SetFloat(0, v); }
    float GetRangeEnd() const { return Float(4); }
    void SetRangeEnd(float v) { SetFloat(4, v); }
    float GetValue(int i) const { return Float(24 + 4 * i); }
    void SetValue(int i, float v) { SetFloat(24 + 4 * i, v); }
    float GetTemperature(int i) const { return Float(184 + 4 * i); }
    void SetTemperature(int i, float v) { SetFloat(184 + 4 * i, v); }
    // False while the first value is the empty marker.
    bool IsDefined() const { return GetValue(0) != kEmpty; }

    const std::array<uint8_t, kSize>& GetBlock() const { return m_block; }

private:
    float Float(std::size_t off) const;
    void SetFloat(std::size_t off, float v);
    std::array<uint8_t, kSize> m_block {};
};
