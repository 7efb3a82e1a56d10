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

private:
    uint8_t Byte(int offset) const;
    int32_t Long(int address) const;
    void SetLong(int address, int32_t value);
    // Input signal of the configured sensor at temperature t: milli-Ohm or micro-Volt.
    double SensorSignal(double t) const;
    // Output code 0..65520 for the signal through the linearization table.
    double CodeFromSignal(double signal) const;
    double CodeFromRange(double t) const;
    static bool TakeFault(std::map<int, int>& faults, int address);
    void RememberCalibration();

    SimOptions m_options;
    std::array<uint16_t, kWords> m_mem {};
    std::map<int, int> m_badCheck;
    std::map<int, int> m_drop;
    // Calibration words the unit left the factory with: they make its readings true.
    double m_cal9 = 40200;
    double m_cal11 = 100000;
};
