#pragma once

#include <functional>
#include <string>

class CSetupApp;

// What the automation library adds to the desktop program. k11gui does not
// link it: k11setup's main() fills these and hands them to K11SetupMain; a
// missing hook is skipped.
struct AutomationHooks {
    // Starts the D-Bus server on the application once its main frame exists.
    // In a run started with "/AUTOMATION" or "/EMBEDDING" (the main frame
    // stays hidden until a client shows it) false ends the program with a
    // failure status; a run the user started goes on without the server.
    std::function<bool(CSetupApp& app)> startServer;
    // References automation clients hold on the program's objects (none
    // without the server): closing the main window then only hides it.
    std::function<int()> references;
    // "/REGSERVER": install the activation files; programPath is the executable.
    std::function<bool(const std::string& programPath)> registerServer;
    // "/UNREGSERVER": remove them (the settings tree is removed by the shell).
    std::function<bool()> unregisterServer;
};
