/*
 * Turns the transmitter's output code into the value, status line and range line of the online
 * window. Start reads word 0 for the Fahrenheit and falling bits and then the range words; each
 * Tick reads code and status and hands them to Update, which rebuilds the value and all three
 * texts. The range stays in signed tenths of a degree Celsius and is converted only when shown.
 */
#include "online/COnlineMessung.h"

#include <cstdio>

#include "base/Services.h"
#include "comm/CWertZugriff.h"
#include "model/TempUnits.h"
#include "model/TransmitterWords.h"

namespace {

// 3.8 mA lies 1.25 % of the 16 mA span below 4 mA, 20.5 mA 3.125 % above 20 mA.
constexpr float kLowMargin = 0.0125f;
constexpr float kHighMargin = 0.03125f;

std::string OneDecimal(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

} // namespace

double COnlineMessung::CodeToValue(int16_t lo, int16_t hi, uint16_t code, bool falling)
{
    // Working in double keeps hi - lo from overflowing int16 when the range is wider than 32767
    // tenths.
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    // With a falling output, code 0 gives the top end, so the margins swap: 1.25 % of the span
    // above hi and 3.125 % below lo.
    if (falling) {
        const double bottom = lo - span * static_cast<double>(kHighMargin);
        const double top = hi + span * static_cast<double>(kLowMargin);
        return (top - (top - bottom) * code * tw::kPerCode) * 0.1;
    }
    const double bottom = lo - span * static_cast<double>(kLowMargin);
    const double top = hi + span * static_cast<double>(kHighMargin);
    // Example: lo 0, hi 1000 gives bottom -12.5 and top 1031.25; code 0 yields -12.5 tenths, so
    // -1.25 °C after the factor 0.1.
    return (bottom + (top - bottom) * code * tw::kPerCode) * 0.1;
}

double COnlineMessung::ToFahrenheit(double celsius)
{
    return units::ToFahrenheit(celsius);
}

unsigned COnlineMessung::StatusTextId(uint16_t code, uint16_t status)
{
    switch (tw::StateOf(code, status)) {
    case tw::OutputState::SensorFault:
        return 21428;
    case tw::OutputState::BelowRange:
        return 21427;
    case tw::OutputState::AboveRange:
        return 21429;
    case tw::OutputState::Normal:
        break;
    }
    return 21426;
}

COnlineMessung::COnlineMessung(const CServices& services)
    : m_services(services)
{
}

void COnlineMessung::SetFlags(uint16_t word0)
{
    m_bFahrenheit = (word0 & tw::kBitFahrenheit) != 0;
    m_bFalling = (word0 & tw::kBitFalling) != 0;
    m_strUnit = m_bFahrenheit ? "°F" : "°C";
}

void COnlineMessung::SetRange(int16_t lo, int16_t hi)
{
    m_nRangeStart = lo;
    m_nRangeEnd = hi;
}

double COnlineMessung::GetRangeStart() const
{
    const double v = m_nRangeStart * 0.1;
    return m_bFahrenheit ? ToFahrenheit(v) : v;
}

double COnlineMessung::GetRangeEnd() const
{
    const double v = m_nRangeEnd * 0.1;
    return m_bFahrenheit ? ToFahrenheit(v) : v;
}

bool COnlineMessung::Start(CWertZugriff& access)
{
    // Cleared first, so a failed restart stops Tick from using a stale range.
    m_bStarted = false;
    uint16_t w0 = 0;
    if (!access.ReadWord(tw::kWordStatus, w0))
        return false;
    SetFlags(w0);
    uint16_t lo = 0, hi = 0;
    if (!access.ReadWord(tw::kWordRangeStart, lo) || !access.ReadWord(tw::kWordRangeEnd, hi)
        || !access.ReadWord(tw::kWord15, m_nWord15) || !access.ReadWord(tw::kWordOutputLow, m_nWord13)
        || !access.ReadWord(tw::kWordOutputHigh, m_nWord14))
        return false;
    // The range words are signed tenths, so the cast lets ranges below zero come out negative.
    SetRange(static_cast<int16_t>(lo), static_cast<int16_t>(hi));
    m_bStarted = true;
    return true;
}

bool COnlineMessung::Tick(CWertZugriff& access)
{
    if (!m_bStarted)
        return false;
    uint16_t code = 0;
    if (!access.ReadWord(tw::kWordCode, code))
        return false;
    uint16_t status = 0;
    if (!access.ReadWord(tw::kWordSensor, status))
        status = 0;
    Update(code, status);
    return true;
}

void COnlineMessung::Update(uint16_t code, uint16_t status)
{
    m_nCode = code;
    m_nStatus = status;
    m_dValue = CodeToValue(m_nRangeStart, m_nRangeEnd, code, m_bFalling);
    // CodeToValue always works in Celsius from the range words, so the conversion comes after it.
    if (m_bFahrenheit)
        m_dValue = ToFahrenheit(m_dValue);
    m_strValue = OneDecimal(m_dValue);
    // Text 21431 is the label; after it comes the state text chosen by StatusTextId.
    m_strStatus
        = m_services.LoadResString(21431) + " " + m_services.LoadResString(StatusTextId(code, status));
    m_strRange = m_services.LoadResString(21432) + " " + OneDecimal(GetRangeStart()) + ".."
        + OneDecimal(GetRangeEnd()) + m_strUnit;
}
