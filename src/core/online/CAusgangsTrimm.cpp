/*
 * Holds the three trim positions of the output adjustment and turns them into words 10, 13 and 14.
 * Open reads the words into m_opening and derives the positions and the two bases. SetPosition
 * keeps the positions within ranges that depend on each other. Apply and Reset write the device
 * words, and Restore writes back what Open read. Each of these writes needs a successful Open and
 * device check.
 */
#include "online/CAusgangsTrimm.h"

#include <algorithm>

#include "comm/CWertZugriff.h"

CAusgangsTrimm::CAusgangsTrimm(CWertZugriff& access, DeviceCheck check)
    : m_access(access)
    , m_check(std::move(check))
{
}

bool CAusgangsTrimm::Open()
{
    m_bOpen = m_opening.Read(m_access, { kWordTrim, kWord4, kWord20 });
    if (!m_bOpen)
        return false;
    uint16_t w10 = 0, w13 = 0, w14 = 0;
    m_opening.Get(kWordTrim, w10);
    m_opening.Get(kWord4, w13);
    m_opening.Get(kWord20, w14);
    // Word 10 holds two signed bytes. For example, 0x05FE gives m_t4 = -2 and m_t20 = 5.
    m_t4 = static_cast<int8_t>(w10 & 0xFF);
    m_t20 = static_cast<int8_t>(w10 >> 8);
    m_c = 0;
    // The bases are words 13 and 14 with the trim removed at 10 counts a step, so Word13 and
    // Word14 give back the words read until something moves. For example, w13 = 1000 and m_t4 = -2
    // give base 1020.
    m_nBase4 = w13 - 10 * m_t4;
    m_nBase20 = w14 - 10 * m_t20;
    m_r20 = { -128, 127 };
    m_r4 = { -27, 127 };
    UpdateShiftRange(128);
    m_bChanged = false;
    return true;
}

void CAusgangsTrimm::UpdateShiftRange(int t20Margin)
{
    // Keeps m_t4 + m_c within -27..127 and m_t20 + m_c within -t20Margin..127. With m_t4 = 10,
    // m_t20 = -5 and margin 128 the range is {max(-37, -123), min(117, 132)} = {-37, 117}.
    m_rc = { std::max(-m_t4 - 27, -m_t20 - t20Margin), std::min(127 - m_t4, 127 - m_t20) };
}

int CAusgangsTrimm::Position(Spin spin) const
{
    switch (spin) {
    case kShift:
        return m_c;
    case kTrim4:
        return m_t4;
    case kTrim20:
        return m_t20;
    }
    return 0;
}

CAusgangsTrimm::Range CAusgangsTrimm::GetRange(Spin spin) const
{
    switch (spin) {
    case kShift:
        return m_rc;
    case kTrim4:
        return m_r4;
    case kTrim20:
        return m_r20;
    }
    return { 0, 0 };
}

void CAusgangsTrimm::Move(Spin spin, int delta)
{
    SetPosition(spin, Position(spin) + delta);
}

void CAusgangsTrimm::SetPosition(Spin spin, int position)
{
    const Range r = GetRange(spin);
    const int p = std::clamp(position, r.lo, r.hi);
    switch (spin) {
    case kShift:
        m_c = p;
        // Moving the shift moves both trim ranges the other way, so each trim plus the shift stays
        // inside its own limits.
        m_r20 = { -m_c - 128, 127 - m_c };
        m_r4 = { -m_c - 27, 127 - m_c };
        break;
    case kTrim4:
        m_t4 = p;
        UpdateShiftRange(128);
        break;
    case kTrim20:
        m_t20 = p;
        // The 20 mA spin leaves one step less below, as the device dialog always did.
        UpdateShiftRange(127);
        break;
    }
}

float CAusgangsTrimm::Current4() const
{
    // At 7.5 uA a step, a sum of 20 shows 4.15 mA.
    return static_cast<float>(m_t4 + m_c) * 0.0075f + 4.0f;
}

float CAusgangsTrimm::Current20() const
{
    return static_cast<float>(m_t20 + m_c) * 0.0075f + 20.0f;
}

uint16_t CAusgangsTrimm::Word10() const
{
    // The sums are stored as two's-complement bytes, so -1 becomes 0xFF.
    const auto lo = static_cast<uint8_t>(m_t4 + m_c);
    const auto hi = static_cast<uint8_t>(m_t20 + m_c);
    return static_cast<uint16_t>(hi * 256 + lo);
}

uint16_t CAusgangsTrimm::Word13() const
{
    return static_cast<uint16_t>((m_t4 + m_c) * 10 + m_nBase4);
}

uint16_t CAusgangsTrimm::Word14() const
{
    return static_cast<uint16_t>((m_t20 + m_c) * 10 + m_nBase20);
}

bool CAusgangsTrimm::Apply()
{
    if (!m_bOpen || !m_check())
        return false;
    m_bChanged = true;
    // m_bChanged is set before writing because a partial write may already have changed the
    // device. The && chain stops at the first failed word.
    return m_access.WriteWord(kWordTrim, Word10()) && m_access.WriteWord(kWord4, Word13())
        && m_access.WriteWord(kWord20, Word14());
}

bool CAusgangsTrimm::Reset()
{
    bool ok = m_bOpen && m_check();
    if (ok) {
        m_bChanged = true;
        ok = m_access.WriteWord(kWordTrim, 0) && m_access.WriteWord(kWord4, static_cast<uint16_t>(m_nBase4))
            && m_access.WriteWord(kWord20, static_cast<uint16_t>(m_nBase20));
    }
    // Positions and ranges are zeroed even when the check or a write failed.
    m_t4 = m_t20 = m_c = 0;
    m_rc = { -27, 127 };
    m_r20 = { -128, 127 };
    m_r4 = { -27, 127 };
    return ok;
}

bool CAusgangsTrimm::Restore(std::vector<uint8_t>& failed)
{
    if (!m_bOpen)
        return true;
    // Without the device check, every word read at Open is reported as not restored.
    if (!m_check()) {
        for (const auto& e : m_opening.Entries())
            failed.push_back(e.address);
        return false;
    }
    const bool ok = m_opening.Restore(m_access, failed);
    // m_bChanged clears only when every word went back.
    if (ok)
        m_bChanged = false;
    return ok;
}
