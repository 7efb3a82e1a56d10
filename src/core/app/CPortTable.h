#pragma once

#include <string>

#include "comm/SerialBackend.h"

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

private:
    const Profile& m_profile;
    SerialBackendFactory m_factory;
};
