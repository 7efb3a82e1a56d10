// A whole-setup send and receive of a document against k11sim on a
// pseudo-terminal, as a ratio to the protocol's own floor for the exchanges
// the transfer made (20 ms pause plus the 5 ms a 5-byte reply takes at 9600
// baud, per request). The exchanges are counted in the simulator's frame log.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "../tests/integration/SimProcess.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/OrSetup_482_Doc.h"
#include "platform/SystemClock.h"
#include "platform/TermiosSerialBackend.h"

namespace {

int Requests(const std::string& log)
{
    std::ifstream in(log);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.find(" rx ") != std::string::npos;
    return n;
}

void Transfer(benchmark::State& state, bool send)
{
    SimProcess sim;
    if (!sim.Start(K11_BIN_DIR)) {
        state.SkipWithError("k11sim did not start");
        return;
    }
    MemProfile profile;
    profile.WriteInt(prof::kSecProtocol, prof::kKeyCom, 1);
    profile.WriteString(prof::kSecProtocol, "Port1", sim.Link());
    StringTable strings;
    RecordingInteraction ui;
    ui.SetSilent(true);
    SystemClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
    CSetupProtokoll protocol(services, TermiosSerialBackend::Factory());
    OrSetup_482_Doc doc(services);
    if (!protocol.InitCommObject() || !doc.OnNewDocument()) {
        state.SkipWithError("no connection to k11sim");
        return;
    }
    const double exchangeMs = CSetupProtokoll::kPauseMs + static_cast<int>(5 * 10000.0f / 9600.0f);
    double elapsedMs = 0;
    int failures = 0;
    int before = Requests(sim.LogFile());
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CSetupTransfer transfer(services, &doc.GetObjects(), &protocol);
        failures += !(send ? transfer.Send() : transfer.Receive());
        elapsedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    int exchanges = Requests(sim.LogFile()) - before;
    double floorMs = exchanges * exchangeMs;
    auto n = static_cast<double>(state.iterations());
    state.counters["exchanges"] = exchanges / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["elapsed_ms"] = elapsedMs / n;
    state.counters["ratio"] = floorMs > 0 ? elapsedMs / floorMs : 0;
    state.counters["failures"] = failures;
}

void BM_SendSetup(benchmark::State& state)
{
    Transfer(state, true);
}
void BM_ReceiveSetup(benchmark::State& state)
{
    Transfer(state, false);
}

} // namespace

BENCHMARK(BM_SendSetup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReceiveSetup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
