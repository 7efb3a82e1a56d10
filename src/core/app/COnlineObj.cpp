#include "app/COnlineObj.h"

#include <cmath>

#include "app/CSetupAppCore.h"
#include "base/Services.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "comm/transfer/CDeviceConnection.h"
#include "online/COnlineMessung.h"

namespace {

enum : unsigned {
    IDS_STATUS_OK = 22144,
    IDS_STATUS_SENSOR = 22145,
    IDS_STATUS_BELOW = 22146,
    IDS_STATUS_ABOVE = 22147,
};

enum : uint8_t {
    kWordStatus = 0,
    kLongInputStart = 3,
    kLongInputEnd = 5,
    kWordSimulation = 7,
    kWord15 = 15,
    kWordRangeStart = 17,
    kWordRangeEnd = 18,
    kWordCode = 64,
    kWordSensor = 68,
};

constexpr uint16_t kSimulationBit = 0x10;

} // namespace

// One online exchange of the application for the lifetime of a call: the
// accessor of a bound object, none while the connection is busy elsewhere.
class COnlineObj::Exchange {
public:
    explicit Exchange(COnlineObj& obj)
        : m_app(obj.m_app)
        , m_pAccess(obj.Access())
    {
        if (m_pAccess && !m_app.BeginOnlineExchange())
            m_pAccess = nullptr;
    }
    ~Exchange()
    {
        if (m_pAccess)
            m_app.EndOnlineExchange();
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    CWertZugriff* operator->() const { return m_pAccess; }
    CWertZugriff* Get() const { return m_pAccess; }
    explicit operator bool() const { return m_pAccess != nullptr; }

private:
    CSetupAppCore& m_app;
    CWertZugriff* m_pAccess;
};

COnlineObj::COnlineObj(CSetupAppCore& app)
    : m_app(app)
{
}

COnlineObj::~COnlineObj()
{
    if (!IsBound() && m_pAccess)
        m_pAccess->Detach();
}

bool COnlineObj::IsBound()
{
    return m_pAccess && m_app.Connection().IsConnected()
        && m_app.Connection().GetGeneration() == m_nGeneration;
}

CWertZugriff* COnlineObj::Access()
{
    if (IsBound())
        return m_pAccess.get();
    if (m_pAccess) {
        // The protocol object it pointed to is gone.
        m_pAccess->Detach();
        m_pAccess.reset();
    }
    return nullptr;
}

bool COnlineObj::InitOnline()
{
    CSetupProtokoll* protocol = m_app.GetProtocol();
    if (!protocol)
        return false;
    if (Access())
        return true;
    if (m_app.IsBusy())
        return false;
    protocol->SetOwner(nullptr);
    m_pAccess = std::make_unique<CWertZugriff>(protocol);
    m_nGeneration = m_app.Connection().GetGeneration();
    return true;
}

bool COnlineObj::InitMeasurement()
{
    if (!InitOnline())
        return false;
    Exchange access(*this);
    if (!access)
        return false;
    uint16_t word0 = 0;
    access->ReadWord(kWordStatus, word0);
    m_bCelsius = (word0 & 0x1000) == 0;
    m_bFalling = (word0 & 0x40) != 0;

    uint32_t lv = 0;
    if (!access->ReadLong(kLongInputStart, lv))
        return false;
    m_lInputStart = static_cast<int32_t>(lv);
    if (!access->ReadLong(kLongInputEnd, lv))
        return false;
    m_lInputEnd = static_cast<int32_t>(lv);
    uint16_t w = 0;
    if (!access->ReadWord(kWordRangeStart, w))
        return false;
    m_nRangeStart = static_cast<int16_t>(w);
    if (!access->ReadWord(kWordRangeEnd, w))
        return false;
    m_nRangeEnd = static_cast<int16_t>(w);
    // Word 15 is read as it always was; nothing here uses it.
    return access->ReadWord(kWord15, w);
}

double COnlineObj::GetMeasurement()
{
    Exchange access(*this);
    uint16_t code = 0;
    if (!access || !access->ReadWord(kWordCode, code))
        return kNoValue;
    double value = COnlineMessung::CodeToValue(m_nRangeStart, m_nRangeEnd, code, m_bFalling);
    if (!m_bCelsius)
        value = COnlineMessung::ToFahrenheit(value);
    if (code < 40)
        return kBelowRange;
    if (code > 65480)
        return kAboveRange;
    return value;
}

std::string COnlineObj::GetStatus()
{
    unsigned id = IDS_STATUS_OK;
    Exchange access(*this);
    if (access) {
        uint16_t sensor = 0;
        access->ReadWord(kWordSensor, sensor);
        uint16_t code = 0;
        if (access->ReadWord(kWordCode, code)) {
            if (sensor <= 1600 || sensor >= 24800)
                id = IDS_STATUS_SENSOR;
            else if (code < 40)
                id = IDS_STATUS_BELOW;
            else if (code > 65480)
                id = IDS_STATUS_ABOVE;
        }
    }
    return m_app.Services().LoadResString(id);
}

double COnlineObj::GetResistor()
{
    Exchange access(*this);
    uint16_t code = 0;
    if (!access || !access->ReadWord(kWordCode, code))
        return kNoValue;
    // In double: the difference times the code overflows 32 bits for wide ranges.
    const double span = static_cast<double>(m_lInputEnd) - static_cast<double>(m_lInputStart);
    return (m_lInputStart + span * code / 65520.0) * 0.001;
}

bool COnlineObj::ReadWord(uint8_t address, int32_t& value)
{
    Exchange access(*this);
    if (!access)
        return false;
    uint16_t w = 0;
    const bool ok = access->ReadWord(address, w);
    value = w;
    return ok;
}

bool COnlineObj::ReadShort(uint8_t address, int32_t& value)
{
    Exchange access(*this);
    if (!access)
        return false;
    uint16_t w = 0;
    const bool ok = access->ReadWord(address, w);
    value = static_cast<int16_t>(w);
    return ok;
}

bool COnlineObj::ReadLong(uint8_t address, int32_t& value)
{
    Exchange access(*this);
    if (!access)
        return false;
    uint32_t v = 0;
    const bool ok = access->ReadLong(address, v);
    value = static_cast<int32_t>(v);
    return ok;
}

bool COnlineObj::WriteWord(uint8_t address, int32_t value)
{
    Exchange access(*this);
    return access && access->WriteWord(address, static_cast<uint16_t>(value & 0xFFFF));
}

bool COnlineObj::WriteLong(uint8_t address, int32_t value)
{
    Exchange access(*this);
    return access && access->WriteLong(address, static_cast<uint32_t>(value));
}

uint16_t COnlineObj::SimulationCode(double current)
{
    const double code = (current - 3.799999952316284) * 0.05988023678532963 * 65520;
    const double t = std::trunc(code);
    return static_cast<uint16_t>(code + 0.5 >= t + 1 ? t + 1 : t);
}

bool COnlineObj::Simulate(CWertZugriff* access, double current)
{
    if (current < 3.799999 || current > 20.500001)
        return true;
    return access && access->WriteWord(kWordSimulation, SimulationCode(current));
}

bool COnlineObj::SimulationSet(double current)
{
    Exchange access(*this);
    return Simulate(access.Get(), current);
}

bool COnlineObj::SimulationOn()
{
    Exchange access(*this);
    if (access) {
        m_bSaved = false;
        if (access->ReadWord(kWordSimulation, m_wSavedOutput)
            && access->ReadWord(kWordStatus, m_wSavedStatus)) {
            m_bSaved = true;
            access->WriteWord(kWordStatus, m_wSavedStatus | kSimulationBit);
        }
    }
    Simulate(access.Get(), 4.0);
    return true;
}

bool COnlineObj::SimulationOff()
{
    Exchange access(*this);
    Simulate(access.Get(), 4.0);
    if (!access)
        return false;
    // Without the state SimulationOn found, only the simulation bit of the
    // present status word is cleared: zeros must never reach word 0.
    uint16_t status = m_wSavedStatus;
    if (!m_bSaved && !access->ReadWord(kWordStatus, status))
        return false;
    if (!access->WriteWord(kWordStatus, status & ~kSimulationBit))
        return false;
    return !m_bSaved || access->WriteWord(kWordSimulation, m_wSavedOutput);
}
