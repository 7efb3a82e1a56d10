#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "comm/SerialBackend.h"

// Serial port on a POSIX terminal device (real ports, USB adapters and
// pseudo-terminals). Exclusive through TIOCEXCL plus an flock, which also
// holds against root; reads never block.
class TermiosSerialBackend : public SerialBackend {
public:
    TermiosSerialBackend() = default;
    ~TermiosSerialBackend() override;
    TermiosSerialBackend(const TermiosSerialBackend&) = delete;
    TermiosSerialBackend& operator=(const TermiosSerialBackend&) = delete;

    // The factory the program uses to create its ports.
    static SerialBackendFactory Factory();

    bool Open(const std::string& path) override;
    bool IsOpen() const override { return m_fd >= 0; }
    bool SetLine(const SerialLine& line) override;
    bool Restore() override;
    void Close() override;
    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;
    bool SetBreak(bool on) override;
    bool Write(const uint8_t* data, int count, uint32_t timeoutMs) override;
    bool Drain(uint32_t timeoutMs) override;
    int Read(uint8_t* dest, int max) override;
    void DiscardInput() override;
    uint32_t TakeLineErrors() override;
    int LastError() const override { return m_error; }
    PortFault OpenFault() const override;

private:
    bool SetModemLine(int line, bool on);
    bool Fail();

    int m_fd = -1;
    int m_error = 0;
    // The path of the last open that failed, and its error.
    std::string m_failedPath;
    int m_openError = 0;
    termios m_saved {};
    int m_savedModem = 0;
    bool m_haveModem = false;
    // Line error counters at the last look (frame, overrun, parity, break, buffer overrun).
    int m_counts[5] {};
    bool m_haveCounts = false;
};
