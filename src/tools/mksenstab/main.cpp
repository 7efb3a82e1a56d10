// Writes the sensor table senstab.tab: one record of 10024 bytes for each
// record the sensor rows name, the characteristic of its sensor in whole
// degrees Celsius (see docs/sensor-table.md).

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ReferenceCurves.h"
#include "model/CSensorTable.h"

namespace {

constexpr std::size_t kRecordSize = 10024;
constexpr std::size_t kValuesOffset = 20;
constexpr int kMaxPoints = 2500;

void PutInt16(std::vector<unsigned char>& rec, std::size_t pos, int v)
{
    auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    rec[pos] = static_cast<unsigned char>(u & 0xFF);
    rec[pos + 1] = static_cast<unsigned char>(u >> 8);
}

void PutFloat(std::vector<unsigned char>& rec, std::size_t pos, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    for (int i = 0; i < 4; ++i)
        rec[pos + i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

// A record without reference data holds a single point at 0 degC, which the
// program refuses to load, so no computation can use an invented curve.
bool BuildRecord(const ReferenceCurves& curves, int record, std::vector<unsigned char>& rec)
{
    rec.assign(kRecordSize, 0);
    int t1 = 0, t2 = 0;
    if (!ReferenceCurves::Range(record, t1, t2)) {
        PutInt16(rec, 0, 0);
        PutInt16(rec, 2, 0);
        PutFloat(rec, kValuesOffset, 0.0f);
        return true;
    }
    if (t2 - t1 + 1 > kMaxPoints || t2 < t1)
        return false;
    PutInt16(rec, 0, t1);
    PutInt16(rec, 2, t2);
    for (int t = t1; t <= t2; ++t) {
        double v = 0.0;
        if (!curves.Value(record, t, v))
            return false;
        // Stored at the resolution of the published tables, 0.001 Ohm or mV.
        v = std::round(v * 1000.0) / 1000.0;
        PutFloat(rec, kValuesOffset + 4 * static_cast<std::size_t>(t - t1), static_cast<float>(v));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksenstab <output file>\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string tmp = path + ".tmp";

    ReferenceCurves curves;
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mksenstab: cannot create %s: %s\n", tmp.c_str(), std::strerror(errno));
        return 1;
    }
    bool ok = true;
    std::vector<unsigned char> rec;
    const int records = CSensorTable::RecordCount();
    for (int r = 1; r <= records && ok; ++r) {
        ok = BuildRecord(curves, r, rec);
        if (!ok)
            std::fprintf(stderr, "mksenstab: record %d does not fit\n", r);
        else
            ok = std::fwrite(rec.data(), 1, rec.size(), f) == rec.size();
    }
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "mksenstab: cannot write %s\n", path.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
