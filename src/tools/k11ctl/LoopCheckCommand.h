#pragma once

class CtlApp;

// k11ctl loopcheck: drives the transmitter's output through the points, takes
// one reading per point (from a file or typed), writes the record beside the
// setup and the certificate as PDF. Exit 0 when every point passed, 1 when a
// point failed or the transmitter or a file failed, 2 for refused input.
class LoopCheckCommand {
public:
    explicit LoopCheckCommand(CtlApp& app);
    int Run();

private:
    CtlApp& m_app;
};
