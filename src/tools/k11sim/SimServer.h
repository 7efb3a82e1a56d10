#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "SimDevice.h"
#include "SimOptions.h"
#include "SimPty.h"

// Serves the simulated transmitter on its pseudo-terminal until SIGINT or
// SIGTERM: assembles request frames, lets the device answer, logs the traffic.
class SimServer {
public:
    explicit SimServer(const SimOptions& options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    bool Start(std::string& error);
    // Runs until a termination signal; writes the memory image if asked.
    bool Run();
    const std::string& Path() const { return m_pty.Path(); }

private:
    double Seconds() const;
    void OnBytes(const uint8_t* data, int count);
    void Log(const char* what, const uint8_t* bytes, int count, const std::string& note = {});

    SimOptions m_options;
    SimDevice m_device;
    SimPty m_pty;
    std::FILE* m_log = nullptr;
    int m_signalFd = -1;
    std::vector<uint8_t> m_pending;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastByte;
};
