#pragma once

#include <string>

// What the automation server asks of the program's windows. The desktop
// program implements it; without windows nothing happens.
class AutomationWindows {
public:
    virtual ~AutomationWindows() = default;
    // Application.Visible: show the main window with its stored placement
    // (and its pop-ups), or hide it and move it to the bottom.
    virtual void ShowMainWindow(bool /*show*/) { }
    // Document.LoadFile enters the file in the recent-file list.
    virtual void AddRecentFile(const std::string& /*path*/) { }
};
