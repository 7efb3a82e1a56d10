// Time of one setup computation and of loading the sensor table.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchEnv.h"
#include "calc/CEingangRechner.h"
#include "calc/CSensorLinearisierung.h"
#include "model/CKonfigParamData.h"

namespace {

// Computes the block's setup once per iteration, as OK in the input dialog does.
void ComputeLoop(benchmark::State& state, BenchEnv& env, CKonfigParamData& doc)
{
    CEingangRechner calc(doc, env.services);
    for (auto _ : state) {
        calc.LoadFromObject();
        if (!calc.ComputeSetup(calc.GetTableRecord(), nullptr)) {
            state.SkipWithError("computation failed (is senstab.tab built?)");
            break;
        }
        benchmark::DoNotOptimize(calc.GetWorkingCopy().GetBlock());
    }
}

// The default block (Pt100, 0..100 degC): copy, record reload, 42 lookups,
// corrections, table and gain check.
void BM_ComputeSetup(benchmark::State& state)
{
    BenchEnv env;
    CKonfigParamData doc;
    ComputeLoop(state, env, doc);
}
BENCHMARK(BM_ComputeSetup);

// A thermocouple with a wide range: the lookups search the longest records.
void BM_ComputeSetupTypeK(benchmark::State& state)
{
    BenchEnv env;
    CKonfigParamData doc;
    doc.SetInputClass(0);
    doc.SetCheckFlag(1);
    doc.SetSensorIndex(4);
    doc.SetRangeStart(-200);
    doc.SetRangeEnd(1300);
    doc.SetCheckFlag(0);
    ComputeLoop(state, env, doc);
}
BENCHMARK(BM_ComputeSetupTypeK);

// Opening senstab.tab and loading one record, as a new input dialog does.
void BM_LoadSensorTable(benchmark::State& state)
{
    BenchEnv env;
    for (auto _ : state) {
        CSensorLinearisierung lin(env.services);
        if (!lin.OpenSensorTable() || !lin.LoadSensorRecord(static_cast<int>(state.range(0)))) {
            state.SkipWithError("sensor table not readable");
            break;
        }
        benchmark::DoNotOptimize(lin.GetPointCount());
    }
}
BENCHMARK(BM_LoadSensorTable)->Arg(1)->Arg(8)->Arg(15);

// Every usable record once, from an open file.
void BM_LoadAllRecords(benchmark::State& state)
{
    BenchEnv env;
    CSensorLinearisierung lin(env.services);
    if (!lin.OpenSensorTable()) {
        state.SkipWithError("sensor table not readable");
        return;
    }
    for (auto _ : state) {
        for (int r = 1; r <= 16; ++r)
            if (r != 14)
                lin.LoadSensorRecord(r);
        benchmark::DoNotOptimize(lin.GetPointCount());
    }
    state.SetBytesProcessed(state.iterations() * 15 * CSensorLinearisierung::kRecordSize);
}
BENCHMARK(BM_LoadAllRecords);

} // namespace

BENCHMARK_MAIN();
