#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "SimOptions.h"
#include "comm/SetupFrame.h"

// The transmitter's side of the setup protocol: 256 words of memory, answers to
// read and write frames, and a measuring model that keeps the output code
// (word 64), the status word 68 and the service readings (words 64 to 67) up to date.
class SimDevice {
public:
    static constexpr int kWords = 256;

    explicit SimDevice(const SimOptions& options);

    // The default configuration block and this unit's calibration words.
    void LoadDefaults();
    bool LoadImage(const std::string& path, std::string& error);
    bool SaveImage(const std::string& path) const;

    // Recomputes the measured words for the time in seconds since start.
    void Update(double seconds);
    // Answers one request; empty when the device stays quiet.
    std::optional<SetupFrame> Handle(const SetupFrame& request, std::string& note);

    uint16_t Word(int address) const { return m_mem[static_cast<std::size_t>(address & 0xFF)]; }
    void SetWord(int address, uint16_t value) { m_mem[static_cast<std::size_t>(address & 0xFF)] = value; }
    double Temperature(double seconds) const;
    // The current the output drives, in mA: the output code through the
    // calibration words 13 (3.8 mA) and 14 (20.5 mA) of this unit.
    double OutputCurrent() const;
    // The output code behind that current: word 64, or word 7 in simulation
    // mode and in a service configuration.
    double OutputCode() const;
    void ToggleSilent() { m_silent = !m_silent; }
    bool IsSilent() const { return m_silent; }

private:
    uint8_t Byte(int offset) const;
    int32_t Long(int address) const;
    void SetLong(int address, int32_t value);
    void TrackReference(int address);
    // Input signal of the configured sensor at temperature t: milli-Ohm or micro-Volt.
    double SensorSignal(double t) const;
    // Output code 0..65520 for the signal through the linearization table.
    double CodeFromSignal(double signal) const;
    double CodeFromRange(double t) const;
    bool TakeFault(std::map<int, int>& faults, int address) const;
    // The reference at the input in a service configuration (Ohm or mV): the
    // reference until a new calibration word is written, then the check value.
    double ServiceReference(bool resistance) const;
    void RememberCalibration();

    SimOptions m_options;
    std::array<uint16_t, kWords> m_mem {};
    std::map<int, int> m_badCheck;
    std::map<int, int> m_drop;
    // Calibration words the unit left the factory with: they make its readings true.
    double m_cal9 = 40200;
    double m_cal11 = 100000;
    double m_dac38 = 2296;
    double m_dac205 = 23411;
    long m_requests = 0;
    // Which reference the workshop has at the input: after the nominal
    // reference word was written the reference, after a new calibration word
    // the check value.
    bool m_refOhm = false;
    bool m_checkOhm = false;
    bool m_refMv = false;
    bool m_checkMv = false;
    bool m_silent = false;
};
