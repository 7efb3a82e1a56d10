#pragma once

#include <array>
#include <string>

#include "model/COrvaObj.h"

// The free comment of a setup: one zero-terminated Windows-1252 text in a raw
// 2510-byte block of the setup file.
class CDateiInfoTextData : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr std::size_t kSize = 2510;

    // The block alone, without a version reference.
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SetDefaults() override { m_block.fill(0); }

    std::string GetText() const;
    bool SetText(const std::string& text);
    bool DdxSetText(const CServices& s, const std::string& text, std::string& message);

    const std::array<uint8_t, kSize>& GetBlock() const { return m_block; }

private:
    std::array<uint8_t, kSize> m_block {};
};
