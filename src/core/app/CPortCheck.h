#pragma once

#include <string>

#include "base/Services.h"
#include "comm/SerialBackend.h"
#include "comm/SerialPortInfo.h"

// "Verbindung prüfen": opens a port as a connection does, asks the
// transmitter for its identification and reports each step, the first one
// that failed and what helps. For the program settings dialog and
// `k11ctl check-port`. Shows no message boxes of its own.
class CPortCheck {
public:
    enum Step { kFound, kAccess, kExclusive, kAnswer, kIdentified, kStepCount };
    enum class Result { kPassed, kFailed, kNotRun };

    struct Outcome {
        std::string port; // as messages name it, e.g. "COM1: (/dev/ttyUSB0)"
        Result results[kStepCount] { Result::kNotRun, Result::kNotRun, Result::kNotRun, Result::kNotRun,
            Result::kNotRun };
        int failedStep = -1;
        std::string advice; // what is wrong and what helps
        std::string device; // the transmitter's name once identified
        bool Passed() const { return failedStep < 0; }
    };

    CPortCheck(CServices& services, SerialBackendFactory factory, const SerialPortSystem& system);

    // Checks the device path; port is the name messages use for it.
    Outcome Run(const std::string& path, const std::string& port) const;

    // "found", "access", "exclusive", "answer", "identified".
    static const char* StepKey(int step);
    static const char* ResultKey(Result result);
    std::string StepName(int step) const;
    std::string ResultText(Result result) const;
    // The outcome as lines: the title, one line per step, then the device
    // or the failed step with its advice.
    std::string Report(const Outcome& outcome) const;

private:
    CServices& m_services;
    SerialBackendFactory m_factory;
    const SerialPortSystem& m_system;
};
