#pragma once

#include <string>

#include "comm/SerialPortInfo.h"

class Profile;
struct CServices;

// The state of the COM port the settings choose, as the main window shows it:
// told from the adapters present, the device's access rights and the other
// processes that have it open, never by opening the port (an open can reset
// the transmitter's interface and would race the program's own connection).
// Other processes that have the port open are named, not called "belegt":
// only an open tells whether one of them locks it.
class CPortStatus {
public:
    enum class State { kNoPort, kConnected, kPresent, kMissing, kNoPermission, kOpenElsewhere };

    State state = State::kNoPort;
    int index = -1; // COM number - 1
    std::string path; // as the settings name it
    std::string adapter; // the adapter the path names ("maker model (serial)"), empty for none
    PortFault fault; // what the system tells for kMissing and kNoPermission; the other openers

    // connectedIndex: the port index the program's connection holds, -1 for none.
    static CPortStatus Of(const Profile& profile, int connectedIndex, const SerialPortSystem& system);

    // "COM1 (adapter or path): state".
    std::string Text(const CServices& services) const;
    // What is wrong and what helps; empty when nothing is.
    std::string Advice(const CServices& services) const;
};
