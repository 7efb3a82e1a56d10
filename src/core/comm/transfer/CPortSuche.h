#pragma once

#include "comm/SerialBackend.h"

class CStdEinstData;
class Profile;

// Port availability and the search for a port that can be opened, on the
// settings' port index (0..8 for COM1..COM9, -1 for none). A port is tried by
// opening its device path exclusively and closing it again at once.
class CPortSuche {
public:
    CPortSuche(CStdEinstData& data, const Profile& profile, SerialBackendFactory factory);

    bool IsPortAvailable(int index) const;
    // Moves the port index to the first port that opens, starting with the
    // current one (0 when none is set) and wrapping round once.
    bool FindFirstPort();
    // Continues a search: the next index and whether it opens; wrapped is set
    // (and true returned) when the search is back at its start. Past COM9 the
    // index becomes -1 and false is returned, so the next call tries COM1.
    bool NextPort(bool& wrapped);

private:
    CStdEinstData& m_data;
    const Profile& m_profile;
    SerialBackendFactory m_factory;
};
