#pragma once

#include <string>

#include "comm/SerialBackend.h"
#include "comm/SerialPortInfo.h"

class Profile;

// The COM ports 1..9 as the settings map them to device paths, and whether
// each can be opened now: for the program settings dialog and `k11ctl ports`.
class CPortTable {
public:
    static constexpr int kPortCount = 9;

    CPortTable(const Profile& profile, SerialBackendFactory factory);

    // "COM1" .. "COM9".
    static std::string Name(int index);
    std::string Path(int index) const;
    // Opens and closes the port; false with the system's error number
    // (0 when unknown) when it cannot be opened.
    bool Probe(int index, int* error = nullptr) const;
    // Opens and closes the port: kind kNone when it opens, otherwise why not.
    PortFault Check(int index) const;
    // A port's state in lists: "available", "missing", "no-permission",
    // "busy" or "unavailable", and the matching text of the language module.
    static const char* StateKey(const PortFault& fault);
    static unsigned StateTextId(const PortFault& fault);

private:
    const Profile& m_profile;
    SerialBackendFactory m_factory;
};
