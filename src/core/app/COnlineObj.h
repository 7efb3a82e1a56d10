#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/CSteps.h"

class CDeviceSession;
class CSetupAppCore;
class CWertZugriff;

// The OnlineObject's device side: single words and longs, the measured value,
// the status text and the output simulation on the application's connection.
// It binds to the connection with InitOnline and never uses a connection that
// was dropped or replaced since: every call then fails as it does before
// InitOnline, until InitOnline binds again. Each call is a device session of
// its own from its first exchange to its last: refused (failing the same way)
// while a transfer or another session holds the line. Between SimulationOn and
// SimulationOff the object holds one session for the simulation, whose end
// (SimulationOff, the object going, the connection ending) switches the
// simulation off again.
class COnlineObj {
public:
    static constexpr double kNoValue = 999999.9;
    static constexpr double kBelowRange = -999999.0;
    static constexpr double kAboveRange = 999999.0;

    // owner: who the sessions belong to (the automation client).
    explicit COnlineObj(CSetupAppCore& app, std::string owner = {});
    ~COnlineObj();
    COnlineObj(const COnlineObj&) = delete;
    COnlineObj& operator=(const COnlineObj&) = delete;

    // Each call that takes more than one protocol exchange also comes as
    // steps (one exchange each, the connection held for the whole call);
    // the plain call runs them to the end.
    struct Value {
        bool ok = false;
        // False when nothing was read (no binding): the caller's value stays.
        bool read = false;
        int32_t value = 0;
    };

    // Binds to the application's connection (connecting on demand).
    bool InitOnline() { return InitOnlineSteps().RunToEnd(); }
    CSteps<bool> InitOnlineSteps();
    // InitOnline, then the unit, direction, input and output range.
    bool InitMeasurement() { return InitMeasurementSteps().RunToEnd(); }
    CSteps<bool> InitMeasurementSteps();
    double GetMeasurement();
    std::string GetStatus() { return GetStatusSteps().RunToEnd(); }
    CSteps<std::string> GetStatusSteps();
    std::string GetMeasurementUnit() const { return m_bCelsius ? "°C" : "°F"; }
    // Input quantity in units (Ohm or mV) for the present output code.
    double GetResistor();

    // Reads store 0 in value when the read fails and leave it as it is
    // without a binding.
    bool ReadWord(uint8_t address, int32_t& value);
    bool ReadShort(uint8_t address, int32_t& value);
    bool ReadLong(uint8_t address, int32_t& value);
    CSteps<Value> ReadLongSteps(uint8_t address);
    bool WriteWord(uint8_t address, int32_t value);
    bool WriteLong(uint8_t address, int32_t value) { return WriteLongSteps(address, value).RunToEnd(); }
    CSteps<bool> WriteLongSteps(uint8_t address, int32_t value);

    bool SimulationOn() { return SimulationOnSteps().RunToEnd(); }
    CSteps<bool> SimulationOnSteps();
    // False, writing nothing, without a simulation of this object.
    bool SimulationOff() { return SimulationOffSteps().RunToEnd(); }
    CSteps<bool> SimulationOffSteps();
    // False when nothing was switched on (not bound, offline, or every
    // exchange failed).
    // A current outside 3.8..20.5 mA is refused (false); a NaN current is
    // the caller's to refuse.
    bool SimulationSet(double current);
    bool IsSimulating() const;
    // Switches a running simulation off at once (the object's holder goes).
    void EndSimulation();
    // Output code (0..65520) of a simulated current: tw::CurrentToCode.
    static uint16_t SimulationCode(double current);

    // True while bound to the current connection.
    bool IsBound();

private:
    class Exchange;
    bool Simulate(CWertZugriff* access, double current);
    // Simulation off on the simulation session's line: word 0 without the
    // simulation bit, word 7 as found.
    bool RestoreSimulation(CWertZugriff& access);

    CSetupAppCore& m_app;
    std::string m_owner;
    bool m_bBound = false;
    unsigned m_nGeneration = 0;
    std::unique_ptr<CDeviceSession> m_pSimulation;

    bool m_bCelsius = true;
    bool m_bFalling = false;
    int16_t m_nRangeStart = 0;
    int16_t m_nRangeEnd = 0;
    uint16_t m_wSavedStatus = 0;
    uint16_t m_wSavedOutput = 0;
    bool m_bSaved = false;
    int32_t m_lInputStart = 0;
    int32_t m_lInputEnd = 0;
};
