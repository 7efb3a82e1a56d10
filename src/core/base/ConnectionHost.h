#pragma once

#include <string>

class CStdEinstData;

// The windows around connecting: the interface settings dialog, the dialog
// shown while ports are searched and the refresh of the program's state.
// Defaults show nothing and cancel the settings dialog.
class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;
    // The interface settings dialog on the loaded settings; true on OK.
    virtual bool EditPortSettings(CStdEinstData& /*settings*/) { return false; }
    // Shows (or updates) the search dialog with the given text.
    virtual void ShowConnectText(const std::string& /*text*/) { }
    virtual void CloseConnectDialog() { }
    // The connection was made or dropped: menus, title and status bar follow.
    virtual void ConnectionChanged() { }
};
