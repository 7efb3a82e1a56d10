#pragma once

#include <cstdint>

class CWertZugriff;

// The device state monitor without its window: words 14 and 15 at start, then
// on every tick the output code (word 64), the status word (68) and word 0 as
// a communication check, giving one of four state texts.
class CGeraeteZustand {
public:
    static constexpr uint32_t kPeriodMs = 1000;

    enum class Tick {
        Ended, // the output code could not be read: the monitor closes
        Kept, // the status or the check failed: the previous text stays
        Updated,
    };

    // Text number for the two words: 22132 sensor fault, 22129 below range,
    // 22131 above range, 22128 normal.
    static unsigned StateTextId(uint16_t code, uint16_t status);

    // Reads words 14 and 15; only then do ticks run.
    bool Start(CWertZugriff& access);
    bool IsStarted() const { return m_bStarted; }
    Tick OnTick(CWertZugriff& access);
    // 0 until the first complete reading.
    unsigned GetTextId() const { return m_nTextId; }

private:
    bool m_bStarted = false;
    unsigned m_nTextId = 0;
    uint16_t m_nWord14 = 0;
    uint16_t m_nWord15 = 0;
};
