#pragma once

#include <memory>

class CtlApp;
class CDeviceSession;

// The subcommands that reach the transmitter (send, receive, single words and
// longs, online value), the port list and the calibration file, on the
// application layer's connection.
class DeviceCommands {
public:
    explicit DeviceCommands(CtlApp& app);

    int Send();
    int Receive();
    int Kal3();
    int Read(bool isLong);
    int Write(bool isLong);
    int Online();
    int State();
    int Simulate();
    int Trim();

private:
    // The connection of this run: the port given on the command line, else
    // the configured one with port search. False after its messages.
    bool Connect();
    // Connect, then the command's device session (messages of failed
    // exchanges shown on stderr); null after the messages.
    std::unique_ptr<CDeviceSession> OpenSession();
    // Waits up to ms or until Ctrl-C (or Enter when `enter`); true when Enter came.
    static bool WaitFor(long ms, bool enter);

    CtlApp& m_app;
};
