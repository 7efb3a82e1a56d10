/*
 * Keeps the fixed sensor rows of the resistance and thermocouple input classes and maps between a
 * row's position, the type code the block stores and the records of the sensor table. Each class
 * must end with its customer-linearization row, which the compile-time check enforces and
 * CustomerIndex and CodeOfIndex rely on. All lookups are static and keep no state; an index
 * outside the rows gives null, falls back to the first row or reads as 0, depending on the lookup.
 */
#include "model/CSensorTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Texts of the minimum spans.
constexpr unsigned kSpan10 = 26679;
constexpr unsigned kSpan50 = 26680;
constexpr unsigned kSpan500 = 26681;

// record, scale, lower, upper, limit text, its degF form, list text,
// minimum span and its text, cold-junction word.
constexpr SensorRow kResistance[] = {
    { 1, 1, -200.01f, 850.01f, 26650, 26657, 26671, 10.0f, kSpan10, 0 }, // Pt100 DIN
    { 2, 1, -200.01f, 649.01f, 26651, 0, 26672, 10.0f, kSpan10, 0 }, // Pt100 JIS
    { 1, 5, -200.01f, 250.01f, 26652, 0, 0, 10.0f, kSpan10, 0 }, // Pt500
    { 1, 10, -200.01f, 250.01f, 26653, 0, 26673, 10.0f, kSpan10, 0 }, // Pt1000
    { 3, 1, -60.01f, 250.01f, 26654, 0, 0, 10.0f, kSpan10, 0 }, // Ni100
    { 3, 5, -60.01f, 150.01f, 26655, 0, 0, 10.0f, kSpan10, 0 }, // Ni500
    { 3, 10, -60.01f, 150.01f, 26656, 0, 0, 10.0f, kSpan10, 0 }, // Ni1000
    { 0, 1, -273.1501f, 3200.01f, 21803, 0, 0, 10.0f, kSpan10, 0 }, // customer linearization
};

constexpr SensorRow kThermocouple[] = {
    { 4, 1, -200.01f, 900.01f, 26658, 0, 0, 50.0f, kSpan50, 1384 }, // type L
    { 5, 1, -210.01f, 1200.01f, 26659, 0, 26674, 50.0f, kSpan50, 1358 }, // type J
    { 6, 1, -200.01f, 600.01f, 26660, 0, 0, 50.0f, kSpan50, 1088 }, // type U
    { 7, 1, -270.01f, 400.01f, 26661, 0, 0, 50.0f, kSpan50, 1093 }, // type T
    { 8, 1, -270.01f, 1372.01f, 26662, 0, 26675, 50.0f, kSpan50, 1059 }, // type K
    { 9, 1, -270.01f, 1000.01f, 26663, 0, 0, 50.0f, kSpan50, 1620 }, // type E
    { 10, 1, -270.01f, 1300.01f, 26664, 0, 26676, 50.0f, kSpan50, 712 }, // type N
    { 11, 1, -50.0f, 1768.01f, 26665, 0, 26677, 500.0f, kSpan500, 164 }, // type S
    { 12, 1, -50.0f, 1768.01f, 26666, 0, 26678, 500.0f, kSpan500, 164 }, // type R
    { 13, 1, 0.0f, 1820.01f, 26667, 0, 0, 50.0f, kSpan50, 0 }, // type B
    { 14, 1, 0.0f, 2000.01f, 26668, 0, 0, 50.0f, kSpan50, 239 }, // MoRe5-MoRe41
    { 15, 1, 0.0f, 2495.01f, 26669, 0, 0, 50.0f, kSpan50, 290 }, // type D
    { 16, 1, 0.0f, 2320.01f, 26670, 0, 0, 50.0f, kSpan50, 372 }, // type C
    { 0, 1, -273.1501f, 3200.01f, 21804, 0, 0, 50.0f, kSpan50, 0 }, // customer linearization
};

// The type code is a nibble: the standard sensors take codes 0 to 14 by
// their index and the customer linearization, the last row, takes 15.
template <std::size_t N> constexpr bool WellFormed(const SensorRow (&rows)[N])
{
    // Fails for fewer than two rows, for more than sixteen, since a nibble holds codes 0 to 15, or
    // when the last row is not the customer row.
    if (N < 2 || N > 16 || !rows[N - 1].IsCustomer())
        return false;
    bool offered = false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        // Every row before the last must be a standard sensor with a scale of at least 1 and lower
        // below upper, and at least one must be offered, so FirstOffered finds a real row instead
        // of returning the row count.
        if (rows[i].IsCustomer() || rows[i].scale < 1 || !(rows[i].lower < rows[i].upper))
            return false;
        offered = offered || rows[i].choiceText != 0;
    }
    return offered;
}
static_assert(WellFormed(kResistance), "resistance rows: standard sensors, then the customer row");
static_assert(WellFormed(kThermocouple), "thermocouple rows: standard sensors, then the customer row");

} // namespace

std::span<const SensorRow> CSensorTable::Rows(bool resistance)
{
    if (resistance)
        return kResistance;
    return kThermocouple;
}

const SensorRow* CSensorTable::Find(bool resistance, int index)
{
    const auto rows = Rows(resistance);
    // Negative indices and indices at or past the row count give null.
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

const SensorRow& CSensorTable::FindOrFirst(bool resistance, int index)
{
    const SensorRow* row = Find(resistance, index);
    // An index outside the rows falls back to row 0: Pt100 DIN for resistance, type L for
    // thermocouples.
    return row ? *row : Rows(resistance).front();
}

int CSensorTable::FirstOffered(bool resistance)
{
    const auto rows = Rows(resistance);
    const auto it
        = std::find_if(rows.begin(), rows.end(), [](const SensorRow& r) { return r.choiceText != 0; });
    // The static check guarantees an offered standard row, so the result is a valid index: 0
    // (Pt100 DIN) for resistance, 1 (type J) for thermocouples, whose first row type L has no list
    // text.
    return static_cast<int>(it - rows.begin());
}

int CSensorTable::CustomerIndex(bool resistance)
{
    // The customer row is the last one: index 7 of the eight resistance rows, 13 of the fourteen
    // thermocouple rows.
    return static_cast<int>(Rows(resistance).size()) - 1;
}

int CSensorTable::IndexOfCode(bool resistance, int code)
{
    if (code == kCustomerCode)
        return CustomerIndex(resistance);
    // Any other code is its own index when a row exists; thermocouple code 20 has no row and reads
    // as 0, type L.
    return Find(resistance, code) ? code : 0;
}

uint8_t CSensorTable::CodeOfIndex(bool resistance, int index)
{
    // The customer index is stored as 0xF; every other index is stored as itself, so resistance
    // index 3 (Pt1000) is stored as 3.
    return index == CustomerIndex(resistance) ? kCustomerCode : static_cast<uint8_t>(index);
}

int CSensorTable::RecordCount()
{
    // The largest record number any row of either class uses, 16 here from type C; customer rows
    // use 0 and add nothing.
    int n = 0;
    for (bool resistance : { true, false })
        for (const SensorRow& row : Rows(resistance))
            n = std::max(n, row.record);
    return n;
}

bool CSensorTable::RecordRange(int record, int& t1, int& t2)
{
    bool used = false;
    for (bool resistance : { true, false }) {
        for (const SensorRow& row : Rows(resistance)) {
            // A record below 1, the customer table, never matches, so it returns false.
            if (record < 1 || row.record != record)
                continue;
            // Limits round inward to whole degrees: Pt100 DIN's -200.01 to 850.01 becomes -200 to
            // 850, and merging Pt500 and Pt1000, both -200 to 250, on record 1 keeps -200 to 850.
            const int lo = static_cast<int>(std::ceil(row.lower));
            const int hi = static_cast<int>(std::floor(row.upper));
            // The first matching row sets both bounds and later rows only widen them; when no row
            // matches, t1 and t2 keep whatever they held.
            t1 = used ? std::min(t1, lo) : lo;
            t2 = used ? std::max(t2, hi) : hi;
            used = true;
        }
    }
    return used;
}
