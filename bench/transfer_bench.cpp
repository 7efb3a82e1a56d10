// A whole-setup send and receive of a document against k11sim on a
// pseudo-terminal, as a ratio to the protocol's own floor for the exchanges
// the transfer made (20 ms pause plus the 5 ms a 5-byte reply takes at 9600
// baud, per request). The exchanges are counted in the simulator's frame log.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "BenchEnv.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/OrSetup_482_Doc.h"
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
    SimBenchEnv env;
    if (!env.Start()) {
        state.SkipWithError("k11sim did not start");
        return;
    }
    env.ui.SetSilent(true);
    CServices& services = env.services;
    CSetupProtokoll protocol(services, TermiosSerialBackend::Factory());
    OrSetup_482_Doc doc(services);
    if (!protocol.InitCommObject() || !doc.OnNewDocument()) {
        state.SkipWithError("no connection to k11sim");
        return;
    }
    double elapsedMs = 0;
    int failures = 0;
    int before = Requests(env.sim.LogFile());
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CSetupTransfer transfer(services, &doc.GetObjects(), &protocol);
        failures += !(send ? transfer.Send() : transfer.Receive());
        elapsedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    int exchanges = Requests(env.sim.LogFile()) - before;
    double floorMs = exchanges * kExchangeFloorMs;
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
