#pragma once

#include <vector>

#include "comm/SerialPortInfo.h"

class CtlApp;
class SerialPortWatch;

// k11ctl ports [--json]: COM1..COM9 with their paths and states, and the
// serial adapters present. k11ctl check-port [--com N | --port PATH] [--json]:
// the connection check step by step; exit status 0 when every step passed,
// 1 when one failed. k11ctl ports --watch [--seconds N]: then the adapters
// plugged in and pulled out, until Ctrl-C or N seconds.
class PortCommands {
public:
    explicit PortCommands(CtlApp& app);
    int Ports();
    int CheckPort();

private:
    // Prints adapters as they come and go, against the list shown.
    int Watch(SerialPortWatch& watch, const SerialPortSystem& system, std::vector<SerialAdapter> shown);

    CtlApp& m_app;
};
