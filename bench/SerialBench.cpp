// Word reads and verified word writes against k11sim on a pseudo-terminal.
// Reports the elapsed time as a ratio to the protocol's own floor (the 20 ms
// pause and the first-read sleep of every exchange) and the CPU time used.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

#include "BenchEnv.h"
#include "comm/CWertZugriff.h"
#include "platform/TermiosSerialBackend.h"

namespace {

// User and system CPU time of this process together, from the POSIX per-process clock.
double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// RUSAGE_CHILDREN covers only children that have ended and have been waited for, with user and
// system time added.
double ChildrenCpuSeconds()
{
    rusage ru {};
    getrusage(RUSAGE_CHILDREN, &ru);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return sec(ru.ru_utime) + sec(ru.ru_stime);
}

void BM_WordTraffic(benchmark::State& state)
{
    // Each iteration makes 100 reads and 100 writes.
    const int count = 100;
    SimBenchEnv env;
    if (!env.Start()) {
        state.SkipWithError("k11sim did not start");
        return;
    }
    CSetupProtokoll protocol(env.services, TermiosSerialBackend::Factory());
    if (!protocol.InitCommObject()) {
        state.SkipWithError("no connection to k11sim");
        return;
    }
    int failures = 0;
    double elapsedMs = 0, cpuMs = 0;
    for (auto _ : state) {
        CWertZugriff access(&protocol);
        double cpu0 = ProcessCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            uint16_t w = 0;
            // Addresses cycle through 0..63; a failed call adds 1 to failures and does not stop
            // the run.
            failures += !access.ReadWord(static_cast<uint8_t>(i % 64), w);
        }
        // Writes go to addresses 100..149 with the value i * 257, for example 257 for i = 1 and
        // 25443 for i = 99, all within 16 bits.
        for (int i = 0; i < count; ++i)
            failures += !access.WriteWord(static_cast<uint8_t>(100 + i % 50), static_cast<uint16_t>(i * 257));
        elapsedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        cpuMs += (ProcessCpuSeconds() - cpu0) * 1000;
    }
    // Three exchange floors per index: 300 for the 100 reads and 100 writes, times 25 ms (the 20
    // ms pause plus 5 ms), gives 7500 ms per iteration.
    double floorMs = static_cast<double>(state.iterations()) * count * 3 * kExchangeFloorMs;
    // This is read before Stop, so the difference taken afterwards holds the CPU time of children
    // reaped in between, which is how the simulator's share is taken.
    double simCpu0 = ChildrenCpuSeconds();
    env.sim.Stop();
    state.counters["floor_ms"] = floorMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = elapsedMs / floorMs;
    // The share of the wall time that this process spent on the CPU.
    state.counters["cpu_pct"] = 100 * cpuMs / elapsedMs;
    state.counters["sim_cpu_pct"] = 100 * (ChildrenCpuSeconds() - simCpu0) * 1000 / elapsedMs;
    state.counters["failures"] = failures;
}

} // namespace

// A single iteration measured in real time, because most of the time is spent waiting on the line.
BENCHMARK(BM_WordTraffic)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
