#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm/SerialPortInfo.h"

// Line settings of a serial port (from a mode string such as "9600,n,8,1").
struct SerialLine {
    int baud = 9600;
    char parity = 'n'; // n, e, o, m, s
    int dataBits = 8; // 5..8
    int stopBits = 1; // 1 or 2
};

// Line error flags, numbered as the port has always reported them.
enum : uint32_t {
    CE_RXOVER = 0x0001,
    CE_OVERRUN = 0x0002,
    CE_RXPARITY = 0x0004,
    CE_FRAME = 0x0008,
    CE_BREAK = 0x0010,
};

// One serial device as the port logic needs it. Failures leave an error number
// (errno on POSIX) in LastError. Real: termios; tests: a scripted fake.
class SerialBackend {
public:
    virtual ~SerialBackend() = default;

    // Opens the device exclusively and remembers its line settings.
    virtual bool Open(const std::string& path) = 0;
    virtual bool IsOpen() const = 0;
    // Raw mode with the given line; reads return at once with what is there.
    virtual bool SetLine(const SerialLine& line) = 0;
    // Puts back the line settings found at Open.
    virtual bool Restore() = 0;
    virtual void Close() = 0;

    // A device without the modem line counts as success.
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
    virtual bool SetBreak(bool on) = 0;

    // Writes all bytes within timeoutMs; false on error or time-out.
    virtual bool Write(const uint8_t* data, int count, uint32_t timeoutMs) = 0;
    // Waits up to timeoutMs until the transmitter is empty.
    virtual bool Drain(uint32_t timeoutMs) = 0;
    // Bytes available now (0 when none), -1 on error. Never blocks.
    virtual int Read(uint8_t* dest, int max) = 0;
    // Discards what the driver holds on the receive side.
    virtual void DiscardInput() = 0;
    // CE_ flags of line errors seen since the last call.
    virtual uint32_t TakeLineErrors() = 0;

    virtual int LastError() const = 0;
    // Why the last Open failed, in the user's terms where the system tells
    // (missing, no permission, busy and by whom).
    virtual PortFault OpenFault() const
    {
        PortFault f;
        f.kind = LastError() == 0 ? PortFault::Kind::kNone : PortFault::Kind::kOther;
        f.error = LastError();
        return f;
    }
};

// Creates the backend for each port; the owner of the connection holds it so
// that tests can substitute a fake.
using SerialBackendFactory = std::function<std::unique_ptr<SerialBackend>()>;
