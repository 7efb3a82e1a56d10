/*
 * Declares the reference block: four values whose widths match the two double words and two words
 * its archive code moves, placed at the transmitter's calibration words.
 */
#pragma once

#include "model/COrvaObj.h"
#include "model/TransmitterWords.h"

// The transmitter's four reference values (device words 9 to 14).
class CReferenz : public COrvaObj {
    K11_DECLARE_CLASS()
public:
    CReferenz();
    bool Assign(const COrvaObj& other) override;
    std::string GetDisplayName(const CServices& services) const override;
    uint8_t GetStartAddress() const override { return tw::kWordCalibrationFirst; }
    void SerializeBlock(CArchive& ar) override;
    uint16_t GetBlockSize() const override
    {
        // Byte distance from the first calibration word to the word after the last one, so the
        // last word counts whole.
        return tw::ByteOf(tw::kWordCalibrationLast + 1) - tw::ByteOf(tw::kWordCalibrationFirst);
    }
    void SetDefaults() override;

    uint32_t m_nRef1 = 0;
    uint32_t m_nRef2 = 0;
    uint16_t m_nRef3 = 0;
    uint16_t m_nRef4 = 0;
};
