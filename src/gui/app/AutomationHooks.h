#pragma once

#include <functional>
#include <string>

class CSetupAppCore;
class CMainFrame;

// What the automation library adds to the desktop program. k11gui does not
// link it: k11setup's main() fills these and hands them to K11SetupMain; a
// missing hook is skipped.
struct AutomationHooks {
    // A run started with "/AUTOMATION" or "/EMBEDDING": start the D-Bus server
    // on the application (the main frame stays hidden until a client shows
    // it). False ends the program with a failure status.
    std::function<bool(CSetupAppCore& app, CMainFrame& frame)> startServer;
    // "/REGSERVER": install the activation files; programPath is the executable.
    std::function<bool(const std::string& programPath)> registerServer;
    // "/UNREGSERVER": remove them (the settings tree is removed by the shell).
    std::function<bool()> unregisterServer;
};
