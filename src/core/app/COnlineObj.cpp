/*
 * Gives online access to a connected transmitter: a measured value, a status text, an input value,
 * raw words and longs, and current output simulation. InitOnlineSteps binds the object to the
 * connection's current generation. InitMeasurementSteps reads the status and range words that the
 * later conversions use, so it must run first. Each call goes through an Exchange, which uses the
 * simulation's session while one is open and otherwise opens an exclusive session for that call
 * only. Simulation keeps its own exclusive session, whose restore switches the output back. The
 * CSteps coroutines yield between exchanges so a caller can interleave other work.
 */
#include "app/COnlineObj.h"

#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "base/Services.h"
#include "comm/CWertZugriff.h"
#include "comm/transfer/CDeviceConnection.h"
#include "model/TransmitterWords.h"
#include "online/COnlineMessung.h"

namespace {

enum : unsigned {
    IDS_STATUS_OK = 22144,
    IDS_STATUS_SENSOR = 22145,
    IDS_STATUS_BELOW = 22146,
    IDS_STATUS_ABOVE = 22147,
};

using namespace tw;

// Joins two protocol words, low word first: lo 0x0010 and hi 0x0001 give 65552, and both words
// 0xFFFF give -1.
int32_t Long(uint16_t low, uint16_t high)
{
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

} // namespace

// The line for the lifetime of a call: the simulation's session while one
// runs, else a session of the call's own; none (null) without a binding or
// while another session holds the line.
class COnlineObj::Exchange {
public:
    explicit Exchange(COnlineObj& obj)
    {
        // Without a binding to the current connection, no session is opened and the Exchange stays
        // empty.
        if (!obj.IsBound())
            return;
        // While simulating, the simulation's session already holds the line for this object, so
        // calls go through its access instead of opening a second session.
        if (obj.m_pSimulation && obj.m_pSimulation->IsOpen()) {
            m_pAccess = &obj.m_pSimulation->Access();
            return;
        }
        // This session lives only as long as the Exchange, so each call or step sequence takes the
        // line once.
        m_pOwn = obj.m_app.OpenSession(CDeviceSession::Kind::kExclusive, obj.m_owner);
        if (m_pOwn)
            m_pAccess = &m_pOwn->Access();
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    CWertZugriff* operator->() const { return m_pAccess; }
    CWertZugriff* Get() const { return m_pAccess; }
    explicit operator bool() const { return m_pAccess != nullptr; }

private:
    std::unique_ptr<CDeviceSession> m_pOwn;
    CWertZugriff* m_pAccess = nullptr;
};

COnlineObj::COnlineObj(CSetupAppCore& app, std::string owner)
    : m_app(app)
    , m_owner(std::move(owner))
{
}

COnlineObj::~COnlineObj()
{
    // Ending the simulation's session switches the simulation off.
    m_pSimulation.reset();
}

bool COnlineObj::IsBound()
{
    // A new connection has a different generation. A binding made before a reconnect is therefore
    // invalid until InitOnlineSteps runs again.
    return m_bBound && m_app.IsConnected() && m_app.Connection().GetGeneration() == m_nGeneration;
}

void COnlineObj::EndSimulation()
{
    m_pSimulation.reset();
}

bool COnlineObj::IsSimulating() const
{
    // The application can end the session while the pointer is still held, so only an open session
    // counts.
    return m_pSimulation && m_pSimulation->IsOpen();
}

CSteps<bool> COnlineObj::InitOnlineSteps()
{
    // The connection's steps run to their end first, yielding after each one.
    auto connect = m_app.ProtocolSteps();
    while (connect.Step())
        co_await CSteps<bool>::Next();
    if (!connect.Result() || !m_app.IsConnected())
        co_return false;
    if (IsBound())
        co_return true;
    // While another session is busy, the object stays unbound and no generation is recorded.
    if (m_app.IsBusy())
        co_return false;
    m_bBound = true;
    m_nGeneration = m_app.Connection().GetGeneration();
    co_return true;
}

CSteps<bool> COnlineObj::InitMeasurementSteps()
{
    auto init = InitOnlineSteps();
    while (init.Step())
        co_await CSteps<bool>::Next();
    if (!init.Result())
        co_return false;
    // Each word read is its own step, so the caller regains control between exchanges.
    co_await CSteps<bool>::Next();
    Exchange access(*this);
    if (!access)
        co_return false;
    // Without word 0 the unit and direction are unknown: no measurement.
    uint16_t word0 = 0;
    if (!access->ReadWord(kWordStatus, word0))
        co_return false;
    // A clear Fahrenheit bit means Celsius. The falling bit is passed to the code conversion in
    // GetMeasurement.
    m_bCelsius = (word0 & kBitFahrenheit) == 0;
    m_bFalling = (word0 & kBitFalling) != 0;

    // Longs word by word (low word first), as the protocol moves them.
    uint16_t lo = 0;
    uint16_t hi = 0;
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kLongInputStart, lo))
        co_return false;
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kLongInputStart + 1, hi))
        co_return false;
    m_lInputStart = Long(lo, hi);
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kLongInputEnd, lo))
        co_return false;
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kLongInputEnd + 1, hi))
        co_return false;
    m_lInputEnd = Long(lo, hi);
    uint16_t w = 0;
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kWordRangeStart, w))
        co_return false;
    // Range limits are signed 16-bit values: 0xFFF6 reads as -10.
    m_nRangeStart = static_cast<int16_t>(w);
    co_await CSteps<bool>::Next();
    if (!access->ReadWord(kWordRangeEnd, w))
        co_return false;
    m_nRangeEnd = static_cast<int16_t>(w);
    co_await CSteps<bool>::Next();
    // Word 15 is read as it always was; nothing here uses it.
    co_return access->ReadWord(kWord15, w);
}

double COnlineObj::GetMeasurement()
{
    Exchange access(*this);
    uint16_t code = 0;
    if (!access || !access->ReadWord(kWordCode, code))
        return kNoValue;
    // Range limits and unit are the ones read by the last InitMeasurementSteps.
    double value = COnlineMessung::CodeToValue(m_nRangeStart, m_nRangeEnd, code, m_bFalling);
    if (!m_bCelsius)
        value = COnlineMessung::ToFahrenheit(value);
    // An out-of-range code returns its sentinel, and the converted value is dropped.
    if (IsBelowRange(code))
        return kBelowRange;
    if (IsAboveRange(code))
        return kAboveRange;
    return value;
}

CSteps<std::string> COnlineObj::GetStatusSteps()
{
    unsigned id = IDS_STATUS_OK;
    Exchange access(*this);
    if (access) {
        uint16_t sensor = 0;
        // The result of the sensor read is not checked. On failure the sensor word stays 0 and
        // only the code decides the state.
        access->ReadWord(kWordSensor, sensor);
        co_await CSteps<std::string>::Next();
        uint16_t code = 0;
        // With no access, or a failed code read, the status stays the OK text.
        if (access->ReadWord(kWordCode, code)) {
            switch (StateOf(code, sensor)) {
            case OutputState::SensorFault:
                id = IDS_STATUS_SENSOR;
                break;
            case OutputState::BelowRange:
                id = IDS_STATUS_BELOW;
                break;
            case OutputState::AboveRange:
                id = IDS_STATUS_ABOVE;
                break;
            case OutputState::Normal:
                break;
            }
        }
    }
    co_return m_app.Services().LoadResString(id);
}

double COnlineObj::GetResistor()
{
    Exchange access(*this);
    uint16_t code = 0;
    if (!access || !access->ReadWord(kWordCode, code))
        return kNoValue;
    // In double: the difference times the code overflows 32 bits for wide ranges.
    const double span = static_cast<double>(m_lInputEnd) - static_cast<double>(m_lInputStart);
    // With start 100000, end 400000 and a code at half of kCodeFullScale, this gives (100000 +
    // 150000) * 0.001 = 250.
    return (m_lInputStart + span * code / kCodeFullScale) * 0.001;
}

bool COnlineObj::ReadWord(uint8_t address, int32_t& value)
{
    Exchange access(*this);
    if (!access)
        return false;
    uint16_t w = 0;
    const bool ok = access->ReadWord(address, w);
    // The value is set even on failure, to 0.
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
    // Sign-extended: 0xFFFF gives -1 here, where ReadWord gives 65535.
    value = static_cast<int16_t>(w);
    return ok;
}

bool COnlineObj::ReadLong(uint8_t address, int32_t& value)
{
    const Value v = ReadLongSteps(address).RunToEnd();
    // Runs the stepped read to its end in one call. The out value is written only when the read
    // flag is set.
    if (v.read)
        value = v.value;
    return v.ok;
}

CSteps<COnlineObj::Value> COnlineObj::ReadLongSteps(uint8_t address)
{
    Exchange access(*this);
    if (!access)
        co_return Value {};
    uint16_t lo = 0;
    uint16_t hi = 0;
    // The low word is at address and the high word at address + 1. A failure of either read gives
    // no assembled value.
    if (!access->ReadWord(address, lo))
        co_return Value { false, true, 0 };
    co_await CSteps<Value>::Next();
    if (!access->ReadWord(static_cast<uint8_t>(address + 1), hi))
        co_return Value { false, true, 0 };
    co_return Value { true, true, Long(lo, hi) };
}

bool COnlineObj::WriteWord(uint8_t address, int32_t value)
{
    Exchange access(*this);
    // Only the low 16 bits are sent: 0x12345 writes 0x2345, and -1 writes 0xFFFF.
    return access && access->WriteWord(address, static_cast<uint16_t>(value & 0xFFFF));
}

CSteps<bool> COnlineObj::WriteLongSteps(uint8_t address, int32_t value)
{
    Exchange access(*this);
    if (!access)
        co_return false;
    const auto v = static_cast<uint32_t>(value);
    // The low word goes first. If its write fails, the high word is never written.
    if (!access->WriteWord(address, static_cast<uint16_t>(v & 0xFFFF)))
        co_return false;
    co_await CSteps<bool>::Next();
    co_return access->WriteWord(static_cast<uint8_t>(address + 1), static_cast<uint16_t>(v >> 16));
}

uint16_t COnlineObj::SimulationCode(double current)
{
    return CurrentToCode(current);
}

bool COnlineObj::Simulate(CWertZugriff* access, double current)
{
    // Currents outside 3.8 to 20.5 mA, with a margin of one millionth, are refused before any
    // write. A null access also fails.
    if (current < 3.799999 || current > 20.500001)
        return false;
    return access && access->WriteWord(kWordSimulation, SimulationCode(current));
}

bool COnlineObj::SimulationSet(double current)
{
    Exchange access(*this);
    return Simulate(access.Get(), current);
}

CSteps<bool> COnlineObj::SimulationOnSteps()
{
    // When already simulating, the output only goes back to 4 mA on the existing session.
    if (IsSimulating()) {
        Exchange access(*this);
        co_return Simulate(access.Get(), 4.0);
    }
    if (!IsBound())
        co_return false;
    auto session = m_app.OpenSession(CDeviceSession::Kind::kExclusive, m_owner);
    if (!session)
        co_return false;
    CWertZugriff& access = session->Access();
    // The output and status words are saved before the simulation bit is set. If any step up to
    // the status write fails, the session ends with no restore, so nothing is written back.
    if (!access.ReadWord(kWordSimulation, m_wSavedOutput))
        co_return false;
    co_await CSteps<bool>::Next();
    if (!access.ReadWord(kWordStatus, m_wSavedStatus))
        co_return false;
    co_await CSteps<bool>::Next();
    // Sets only the simulation bit and keeps the other status bits as read.
    if (!access.WriteWord(kWordStatus, static_cast<uint16_t>(m_wSavedStatus | kBitSimulation)))
        co_return false;
    m_bSaved = true;
    // From here on the session's end switches the simulation off.
    session->SetRestore([this, s = session.get()] { RestoreSimulation(s->Access()); });
    m_pSimulation = std::move(session);
    co_await CSteps<bool>::Next();
    // The result of the 4 mA write is not checked. The return depends only on whether the session
    // is still open.
    Simulate(&m_pSimulation->Access(), 4.0);
    // The connection may have ended meanwhile (the client's own GoOffline):
    // its end switched the simulation off again.
    co_return IsSimulating();
}

bool COnlineObj::RestoreSimulation(CWertZugriff& access)
{
    // The output goes to 4 mA first, then the status bit is cleared, then the saved output word is
    // written back. A failed status write stops before the last write.
    Simulate(&access, 4.0);
    if (!access.WriteWord(kWordStatus, static_cast<uint16_t>(m_wSavedStatus & ~kBitSimulation)))
        return false;
    return access.WriteWord(kWordSimulation, m_wSavedOutput);
}

CSteps<bool> COnlineObj::SimulationOffSteps()
{
    if (IsSimulating()) {
        // Off step by step on the simulation's own line, then the line is let go.
        CWertZugriff& access = m_pSimulation->Access();
        // The same three writes as RestoreSimulation, each in its own step.
        Simulate(&access, 4.0);
        co_await CSteps<bool>::Next();
        bool ok = access.WriteWord(kWordStatus, static_cast<uint16_t>(m_wSavedStatus & ~kBitSimulation));
        if (ok) {
            co_await CSteps<bool>::Next();
            ok = access.WriteWord(kWordSimulation, m_wSavedOutput);
        }
        // The simulation may have ended during a step. Its restore is cleared before the reset so
        // that ending the session does not write the words a second time.
        if (m_pSimulation) {
            m_pSimulation->SetRestore(nullptr);
            m_pSimulation.reset();
        }
        co_return ok;
    }
    // No simulation of this object: there is nothing to put back, and the
    // words it would write (the 4 mA code, a status word) were never read
    // from this transmitter.
    co_return false;
}
