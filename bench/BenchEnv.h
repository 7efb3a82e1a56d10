#pragma once

// What the benchmarks share: the core's services in memory, and the same
// services connected to a k11sim started on a pseudo-terminal as COM1.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "../tests/integration/SimProcess.h"
#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "base/StringTable.h"
#include "comm/CSetupProtokoll.h"
#include "platform/SystemClock.h"

// Floor of one exchange: the 20 ms pause plus the 5 ms a 5-byte reply takes at 9600 baud.
inline const double kExchangeFloorMs = CSetupProtokoll::kPauseMs + static_cast<int>(5 * 10000.0f / 9600.0f);

template <class ClockT> struct BenchServices {
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    ClockT clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
};

// Offline work: no waiting, so a fake clock.
using BenchEnv = BenchServices<FakeClock>;

// A running simulator reached as COM1 through the settings, with the real clock.
struct SimBenchEnv : BenchServices<SystemClock> {
    SimProcess sim;

    bool Start()
    {
        if (!sim.Start(K11_BIN_DIR))
            return false;
        profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
        profile.WriteString(prof::kSecProtocol, std::string(prof::kKeyPortPrefix) + "1", sim.Link());
        return true;
    }
};

// Best of five rounds of calls after one warm-up call, in milliseconds per call.
inline double Measure(const std::function<void()>& work, int calls)
{
    work();
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / calls);
    }
    return best;
}
