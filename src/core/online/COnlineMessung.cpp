#include "online/COnlineMessung.h"

#include <cstdio>

#include "base/Services.h"
#include "comm/CWertZugriff.h"

namespace {

// 3.8 mA lies 1.25 % of the 16 mA span below 4 mA, 20.5 mA 3.125 % above 20 mA.
constexpr float kLowMargin = 0.0125f;
constexpr float kHighMargin = 0.03125f;
constexpr double kPerCode = 1.5262515262515263e-05; // 1 / 65520

std::string OneDecimal(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

} // namespace

double COnlineMessung::CodeToValue(int16_t lo, int16_t hi, uint16_t code, bool falling)
{
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    if (falling) {
        const double bottom = lo - span * static_cast<double>(kHighMargin);
        const double top = hi + span * static_cast<double>(kLowMargin);
        return (top - (top - bottom) * code * kPerCode) * 0.1;
    }
    const double bottom = lo - span * static_cast<double>(kLowMargin);
    const double top = hi + span * static_cast<double>(kHighMargin);
    return (bottom + (top - bottom) * code * kPerCode) * 0.1;
}

double COnlineMessung::ToFahrenheit(double celsius)
{
    return celsius * 1.7999998560000114 + 32.0;
}

unsigned COnlineMessung::StatusTextId(uint16_t code, uint16_t status)
{
    if (status <= 1600 || status >= 24800)
        return 21428;
    if (code < 40)
        return 21427;
    if (code > 65480)
        return 21429;
    return 21426;
}

COnlineMessung::COnlineMessung(const CServices& services)
    : m_services(services)
{
}

void COnlineMessung::SetFlags(uint16_t word0)
{
    m_bFahrenheit = (word0 & 0x1000) != 0;
    m_bFalling = (word0 & 0x40) != 0;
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
    m_bStarted = false;
    uint16_t w0 = 0;
    if (!access.ReadWord(kWordFlags, w0))
        return false;
    SetFlags(w0);
    uint16_t lo = 0, hi = 0;
    if (!access.ReadWord(kWordRangeStart, lo) || !access.ReadWord(kWordRangeEnd, hi)
        || !access.ReadWord(15, m_nWord15) || !access.ReadWord(13, m_nWord13)
        || !access.ReadWord(14, m_nWord14))
        return false;
    SetRange(static_cast<int16_t>(lo), static_cast<int16_t>(hi));
    m_bStarted = true;
    return true;
}

bool COnlineMessung::Tick(CWertZugriff& access)
{
    if (!m_bStarted)
        return false;
    uint16_t code = 0;
    if (!access.ReadWord(kWordCode, code))
        return false;
    uint16_t status = 0;
    if (!access.ReadWord(kWordStatus, status))
        status = 0;
    Update(code, status);
    return true;
}

void COnlineMessung::Update(uint16_t code, uint16_t status)
{
    m_nCode = code;
    m_nStatus = status;
    m_dValue = CodeToValue(m_nRangeStart, m_nRangeEnd, code, m_bFalling);
    if (m_bFahrenheit)
        m_dValue = ToFahrenheit(m_dValue);
    m_strValue = OneDecimal(m_dValue);
    m_strStatus
        = m_services.LoadResString(21431) + " " + m_services.LoadResString(StatusTextId(code, status));
    m_strRange = m_services.LoadResString(21432) + " " + OneDecimal(GetRangeStart()) + ".."
        + OneDecimal(GetRangeEnd()) + m_strUnit;
}
