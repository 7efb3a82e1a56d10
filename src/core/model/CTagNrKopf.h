#pragma once

#include <array>
#include <string>

#include "model/COrvaObj.h"
#include "model/TransmitterWords.h"

// Tag header: the tag number written first in every setup file, so that the
// device library can show it from the file's first twelve bytes.
class CTagNrKopf : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    static constexpr std::size_t kLength = 10;

    CTagNrKopf();
    // Storing takes the tag number from the configuration block first.
    void Serialize(CArchive& ar) override;
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return tw::kWordTag; }
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override { return kLength; }
    void SetDefaults() override;

    virtual std::size_t GetMinimumFileSize() const { return 10; }
    // Reads the header of a setup file; on failure the tag becomes ten "?".
    virtual bool ReadFromFile(const std::string& path);

    // The ten characters as UTF-8, untrimmed.
    std::string GetTag() const;
    // Ten "?" with the text copied over the start; longer texts are ignored.
    bool SetTag(const std::string& text);
    void SetReadEnable(bool enable) { m_bReadEnable = enable ? 1 : 0; }

private:
    std::array<uint8_t, kLength> m_tag {};
    int32_t m_bReadEnable = 0;
};
