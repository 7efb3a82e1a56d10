#pragma once

class CtlApp;

// k11ctl diff A B / k11ctl diff FILE --device: the setups' differences in the
// words of the setup view. Exit status 0 equal, 1 different, 2 wrong usage or
// a file or the transmitter that could not be read.
class DiffCommand {
public:
    explicit DiffCommand(CtlApp& app);
    int Run();

private:
    CtlApp& m_app;
};
