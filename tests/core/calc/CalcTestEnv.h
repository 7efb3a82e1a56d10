/*
 * Test fixtures for the computation tests. CalcTestEnv sets up the services with the build's
 * program directory and a fixed set of numbered texts, so expected messages can be written as "T"
 * plus the text number. TempSensorTable writes a senstab.tab file of fixed-size records into a
 * fresh temporary directory, optionally cut short. Its destructor removes both the file and the
 * directory, so each instance must outlive the code that reads Dir().
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestServices.h"

// Services for the computation tests: settings in memory, recorded messages,
// numbered texts that name their own number, and the build's program
// directory with the generated sensor table.
struct CalcTestEnv : TestServices {
    CalcTestEnv()
        : TestServices(BuildProgramDir())
    {
        // These two texts keep a %s so file errors can show the file name.
        strings.Set(21888, "open %s: ");
        strings.Set(21889, "read %s: ");
        for (unsigned id : { 21623u, 21624u, 21625u, 21890u, 21891u, 21906u, 21907u, 21908u, 21909u, 21910u,
                 21911u, 21912u, 21913u, 21914u, 21915u, 21916u, 21922u, 21924u, 21925u, 21926u })
            strings.Set(id, "T" + std::to_string(id));
        // Per the chart test, texts in this range read "T" followed by their number.
        FakeTexts(21849, 21861, "T", "");
    }
};

// A private directory with a sensor table made of the given records.
class TempSensorTable {
public:
    // t1 and t2 are written as 16-bit little-endian at bytes 0 and 2, and values as 4-byte floats
    // from byte 20.
    struct Record {
        int t1;
        int t2;
        std::vector<float> values;
    };

    explicit TempSensorTable(const std::vector<Record>& records, long truncateTo = -1)
    {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char tmpl[] = "/tmp/k11calcXXXXXX";
        m_dir = mkdtemp(tmpl);
        std::vector<unsigned char> bytes;
        for (const Record& r : records) {
            // Each record is 10024 zero bytes. The loop bound 20+4i+4 ≤ 10024 keeps at most 2501
            // floats and ignores any further values.
            std::vector<unsigned char> rec(10024, 0);
            auto put16 = [&](std::size_t pos, int v) {
                // Casting through int16_t stores negatives as two's complement, with the low byte
                // first.
                auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
                rec[pos] = u & 0xFF;
                rec[pos + 1] = u >> 8;
            };
            put16(0, r.t1);
            put16(2, r.t2);
            for (std::size_t i = 0; i < r.values.size() && 20 + 4 * i + 4 <= rec.size(); ++i)
                std::memcpy(&rec[20 + 4 * i], &r.values[i], 4);
            bytes.insert(bytes.end(), rec.begin(), rec.end());
        }
        // A non-negative truncateTo resizes the concatenated bytes to that length, which cuts
        // records short or pads with zeros.
        if (truncateTo >= 0)
            bytes.resize(static_cast<std::size_t>(truncateTo));
        std::FILE* f = std::fopen((m_dir + "/senstab.tab").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~TempSensorTable()
    {
        // The file goes first, because the directory can only be removed once it is empty.
        std::remove((m_dir + "/senstab.tab").c_str());
        std::remove(m_dir.c_str());
    }
    // The trailing slash lets callers append a file name directly.
    std::string Dir() const { return m_dir + "/"; }

private:
    std::string m_dir;
};
