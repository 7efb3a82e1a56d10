#pragma once

#include <cstdint>
#include <vector>

#include "model/TransmitterWords.h"
#include "online/CWortSicherung.h"

class CWertZugriff;

// The output current trim without its window: reads words 10, 13 and 14 at
// opening, moves the three positions (4 mA trim, 20 mA trim and the common
// shift, 7.5 uA a step) within their ranges, and writes, resets or restores
// the device words.
class CAusgangsTrimm {
public:
    static constexpr uint8_t kWordTrim = tw::kWordTrim;
    static constexpr uint8_t kWord4 = tw::kWordOutputLow;
    static constexpr uint8_t kWord20 = tw::kWordOutputHigh;
    static constexpr float kStepUa = 7.5f;

    enum Spin { kShift = 1049, kTrim4 = 1050, kTrim20 = 1051 };
    struct Range {
        int lo;
        int hi;
    };

    CAusgangsTrimm(CWertZugriff& access, DeviceCheck check);

    // Reads words 10, 13 and 14; false when one fails (text 21360, 21362).
    bool Open();
    bool IsOpen() const { return m_bOpen; }

    // Moves a spin by delta within its range and updates the other ranges.
    void Move(Spin spin, int delta);
    // Sets a spin's position (clamped to its range), as a move would.
    void SetPosition(Spin spin, int position);
    int Position(Spin spin) const;
    Range GetRange(Spin spin) const;

    // Displayed values.
    float TrimUa(Spin spin) const { return static_cast<float>(Position(spin)) * kStepUa; }
    float Current4() const;
    float Current20() const;

    // The three words Apply writes for the current positions.
    uint16_t Word10() const;
    uint16_t Word13() const;
    uint16_t Word14() const;
    int Base4() const { return m_nBase4; }
    int Base20() const { return m_nBase20; }

    // Writes words 10, 13 and 14 after the device check, stopping at the first
    // failure (text 21365, 21366).
    bool Apply();
    // Writes zero trims and the bases (text 21363, 21364 on failure) and
    // resets the positions and ranges in any case.
    bool Reset();
    // Writes the opening values back, each one attempted; `failed` names the
    // words not written (text 21367, 21368). A failed device check fails all.
    bool Restore(std::vector<uint8_t>& failed);
    // True once anything was written since the opening or the last restore.
    bool IsChanged() const { return m_bChanged; }

private:
    void UpdateShiftRange(int t20Margin);

    CWertZugriff& m_access;
    DeviceCheck m_check;
    CWortSicherung m_opening;
    bool m_bOpen = false;
    bool m_bChanged = false;
    int m_nBase4 = 0;
    int m_nBase20 = 0;
    int m_t4 = 0;
    int m_t20 = 0;
    int m_c = 0;
    Range m_r4 { -27, 127 };
    Range m_r20 { -128, 127 };
    Range m_rc { -27, 127 };
};
