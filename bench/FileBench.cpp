// Setup file throughput: serializing and parsing a setup in memory, and a
// whole open and atomic save through the file system.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchEnv.h"
#include "model/OrSetup_482_Doc.h"

namespace {

// Serializes the default setup afresh on every iteration; the output sizes are summed so the
// report can give a bytes-per-second rate.
void BM_SaveToBytes(benchmark::State& state)
{
    BenchEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto data = doc.SaveToBytes();
        bytes += data.size();
        // DoNotOptimize on the buffer keeps the serialization from being discarded as unused work.
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveToBytes);

void BM_LoadFromBytes(benchmark::State& state)
{
    BenchEnv env;
    OrSetup_482_Doc source(env.services);
    source.OnNewDocument();
    // The bytes are produced once, outside the loop, so only parsing is timed; the same target
    // document is reloaded on every iteration.
    const auto data = source.SaveToBytes();
    OrSetup_482_Doc doc(env.services);
    for (auto _ : state) {
        if (!doc.LoadFromBytes(data)) {
            state.SkipWithError("setup did not load");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_LoadFromBytes);

// Open and save a file: read, parse, serialize, temporary file, rename.
void BM_OpenAndSaveFile(benchmark::State& state)
{
    BenchEnv env;
    const auto dir = std::filesystem::temp_directory_path() / "k11-filebench";
    std::filesystem::create_directories(dir);
    // The file is written once before timing, so the first timed open already has a setup to read.
    const std::string path = (dir / "bench.736").string();
    {
        OrSetup_482_Doc doc(env.services);
        doc.OnNewDocument();
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("cannot write the bench file");
            return;
        }
    }
    for (auto _ : state) {
        // A new document on each iteration, so every open starts from an empty object and not from
        // the previous load.
        OrSetup_482_Doc doc(env.services);
        if (!doc.OnOpenDocument(path) || !doc.OnSaveDocument(path)) {
            state.SkipWithError("open or save failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenAndSaveFile);

} // namespace

BENCHMARK_MAIN();
