// Listing a device library folder of 1000 setup files (tag header of each)
// against reading the first 64 bytes of the same files with std::ifstream.
// Prints the best of several rounds of each and their ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "model/CArchive.h"
#include "model/CDeviceLibrary.h"
#include "model/CTagNrKopf.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
// Each timing keeps the fastest of seven rounds, in milliseconds for a whole round and not per
// file.
constexpr int kRounds = 7;

template <class F> double BestMs(F&& work)
{
    double best = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    char tmpl[] = "/tmp/k11-librarybench-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    std::vector<std::string> paths;
    for (int n = 0; n < kFiles; ++n) {
        CTagNrKopf head;
        head.SetTag("TAG" + std::to_string(n));
        CArchive ar;
        head.Serialize(ar);
        std::vector<uint8_t> data = ar.Data();
        // Each file holds a serialized tag header padded with zeros to 2000 bytes, so the plain
        // reads below always find their full 64 bytes.
        data.resize(2000, 0);
        char name[16];
        // Names run from $$0000.736 to $$0999.736: ten characters plus the terminator fit the
        // 16-byte buffer, and they begin with the same "$$" that is passed to CDeviceLibrary.
        std::snprintf(name, sizeof name, "$$%04d.736", n);
        paths.push_back((dir / name).string());
        std::ofstream out(paths.back(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    std::size_t listed = 0;
    const double libraryMs = BestMs([&] {
        // The library object is built anew in each round, so every round scans and sorts all the
        // files again.
        CDeviceLibrary lib(dir.string(), "$$");
        int err = 0;
        lib.Scan(err);
        lib.Sort(CDeviceLibrary::kByTag);
        listed = lib.GetEntries().size();
    });
    std::size_t read = 0;
    const double plainMs = BestMs([&] {
        // Reset in each round, so the printed total is one round's bytes: 1000 files times 64
        // bytes gives 64000.
        read = 0;
        char buf[64];
        for (const auto& p : paths) {
            std::ifstream in(p, std::ios::binary);
            in.read(buf, sizeof buf);
            read += static_cast<std::size_t>(in.gcount());
        }
    });
    fs::remove_all(dir);

    std::printf("library listing of %zu files: %.2f ms\n", listed, libraryMs);
    std::printf("std::ifstream, first 64 bytes of %d files (%zu bytes): %.2f ms\n", kFiles, read, plainMs);
    std::printf("ratio library / ifstream: %.2f (aim <= 2)\n", libraryMs / plainMs);
    // The exit code is 1 when the listing did not find all 1000 files, whatever the timing.
    return listed == kFiles ? 0 : 1;
}
