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
    bool ProbePath(const std::string& path, int* error = nullptr) const;
    // Opens and closes the port: kind kNone when it opens, otherwise why not.
    PortFault Check(int index) const;
    PortFault CheckPath(const std::string& path) const;

    // Points COMn (index n-1) at path: "Setup-Protokoll"/"Port<n>".
    static bool Assign(Profile& profile, int index, const std::string& path);
    // The path a COM number keeps for an adapter: its /dev/serial/by-id link,
    // which survives re-plugging, or the device where there is none.
    static std::string StablePath(const SerialAdapter& adapter);
    // Two paths of one device (a by-id link and its node), or the same path.
    static bool SamePort(const std::string& a, const std::string& b);
    // The adapter a COM path names (by its stable path or its device), -1 for none.
    static int AdapterIndex(const std::vector<SerialAdapter>& adapters, const std::string& path);
    // A port's state in lists: "available", "missing", "no-permission",
    // "busy" or "unavailable", and the matching text of the language module.
    static const char* StateKey(const PortFault& fault);
    static unsigned StateTextId(const PortFault& fault);

private:
    const Profile& m_profile;
    SerialBackendFactory m_factory;
};
