#pragma once

#include <array>
#include <string>

#include "model/COrvaObj.h"

// File information header of a setup: program identification, creation and
// last-change dates and five free text lines, a raw 267-byte block at the
// start of every setup file. Texts are kept as Windows-1252 and returned as
// UTF-8 without trailing blanks.
class CDateiInfo : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr std::size_t kSize = 267;
    static constexpr int kLines = 5;
    enum Field { DeviceName, TypeNumber, VersionText, ENumber, CreationDate, ChangeDate, Line1 };

    CDateiInfo();
    // The block alone, without a version reference.
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    void SetDefaults() override;
    // The defaults of a new setup: brand, today's date in both date fields.
    void SetDefaults(bool secondBrand, const std::string& today);

    virtual std::size_t GetInfoBlockSize() const { return kSize; }
    virtual void RestampProgram();
    virtual std::string GetToday(const CServices& services) const;
    // Records a change: the last-change date becomes today.
    void Touch(const std::string& today);

    // Field is DeviceName..ChangeDate or Line1 + i (i = 0..4).
    std::string Get(int field) const;
    bool Set(int field, const std::string& text);
    std::string GetTextLine(int i) const { return Get(Line1 + i); }
    bool SetTextLine(int i, const std::string& text);
    bool DdxSetTextLine(const CServices& s, int i, const std::string& text, std::string& message);

    const std::array<uint8_t, kSize>& GetBlock() const { return m_block; }
    std::array<uint8_t, kSize>& GetBlock() { return m_block; }

private:
    std::array<uint8_t, kSize> m_block {};
};
