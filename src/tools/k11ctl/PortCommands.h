#pragma once

class CtlApp;

// k11ctl ports [--json]: COM1..COM9 with their paths and states, and the
// serial adapters present. k11ctl check-port [--com N | --port PATH] [--json]:
// the connection check step by step; exit status 0 when every step passed,
// 1 when one failed.
class PortCommands {
public:
    explicit PortCommands(CtlApp& app);
    int Ports();
    int CheckPort();

private:
    CtlApp& m_app;
};
