#pragma once

#include <string>
#include <vector>

class CtlApp;
class Profile;

// One row of a batch plan: a port and a setup file to send, or a port,
// "receive" and the file the transmitter's setup is saved to.
struct BatchRow {
    int line = 0; // in the plan file
    std::string port; // device path, or COM1..COM9 from the settings
    bool receive = false;
    std::string file;
};

// k11ctl batch PLAN.csv: every row at once, each on its own port with its
// own connection and application layer in a thread of its own. A live line
// per port on stderr, then a summary table (or --json) on stdout. A row's
// failure never stops the others; Ctrl-C cancels every running transfer as
// a confirmed cancel does. Exit status 0 when every row succeeded, 1 when one
// failed or was cancelled, 2 for a plan that cannot be used.
class BatchCommand {
public:
    explicit BatchCommand(CtlApp& app);
    int Run();

    // Plan lines "PORT;FILE" or "PORT;receive;FILE" (';' or ','), blank
    // lines and '#' comments skipped, a first line "port;..." is a header.
    // False with the reason (and line) in error.
    static bool ParsePlan(const std::string& text, std::vector<BatchRow>& rows, std::string& error);
    // Two rows must not share a port or write a file another row reads or
    // writes. Compared are the names after resolving: COMn through the
    // settings, then the real path of what exists, the real folder plus the
    // name of a file still to be made.
    static bool CheckPlan(const std::vector<BatchRow>& rows, const Profile& profile, std::string& error);
    // The one name of a path as CheckPlan compares it.
    static std::string RealName(const std::string& path);

private:
    CtlApp& m_app;
};
