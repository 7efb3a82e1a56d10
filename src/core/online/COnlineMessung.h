#pragma once

#include <cstdint>
#include <string>

struct CServices;
class CWertZugriff;

// The online measurement without its window: reads the transmitter's unit,
// output direction and range once, then on every tick the output code and
// the status word, and turns them into the value, status line and range line
// the online window shows. The desktop window, the automation object and the
// command line share it.
class COnlineMessung {
public:
    static constexpr uint32_t kPeriodMs = 1000;

    // Value of an output code (0..65520 for 3.8..20.5 mA) in the unit of the
    // range words lo and hi (tenths, signed); Celsius unless converted.
    static double CodeToValue(int16_t lo, int16_t hi, uint16_t code, bool falling);
    static double ToFahrenheit(double celsius);
    // Text number of the status: 21428 sensor fault, 21427 below range,
    // 21429 above range, 21426 in range.
    static unsigned StatusTextId(uint16_t code, uint16_t status);

    explicit COnlineMessung(const CServices& services);

    // Reads word 0, then words 17, 18, 15, 13 and 14, stopping at the first
    // failure. Only a complete start allows ticks.
    bool Start(CWertZugriff& access);
    // Reads the output code (a failure ends the measurement) and the status
    // word (a failed read counts as 0), then updates the texts.
    bool Tick(CWertZugriff& access);

    bool IsStarted() const { return m_bStarted; }
    bool IsFalling() const { return m_bFalling; }
    bool IsFahrenheit() const { return m_bFahrenheit; }
    double GetValue() const { return m_dValue; }
    uint16_t GetCode() const { return m_nCode; }
    uint16_t GetStatus() const { return m_nStatus; }
    // Range start and end in the shown unit.
    double GetRangeStart() const;
    double GetRangeEnd() const;

    // "°C"/"°F", "?" before word 0 was read.
    const std::string& GetUnitText() const { return m_strUnit; }
    // The value with one decimal, "? ? ?" before the first tick.
    const std::string& GetValueText() const { return m_strValue; }
    const std::string& GetStatusLine() const { return m_strStatus; }
    const std::string& GetRangeLine() const { return m_strRange; }

    // Sets the words directly (what Start and Tick read), for callers that
    // have them from elsewhere.
    void SetFlags(uint16_t word0);
    void SetRange(int16_t lo, int16_t hi);
    void Update(uint16_t code, uint16_t status);

private:
    const CServices& m_services;
    std::string m_strUnit = "?";
    std::string m_strValue = "? ? ?";
    std::string m_strStatus;
    std::string m_strRange;
    bool m_bStarted = false;
    bool m_bFalling = false;
    bool m_bFahrenheit = false;
    int16_t m_nRangeStart = 0;
    int16_t m_nRangeEnd = 0;
    uint16_t m_nWord15 = 0;
    uint16_t m_nWord13 = 0;
    uint16_t m_nWord14 = 0;
    uint16_t m_nCode = 0;
    uint16_t m_nStatus = 0;
    double m_dValue = 0.0;
};
