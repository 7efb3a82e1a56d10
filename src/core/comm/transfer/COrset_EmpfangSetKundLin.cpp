/*
 * Rebuilds the customer linearization table from the configuration block after a receive. It reads
 * the range limits, the input limits and the table words from the block, turns each word into a
 * point, fits the points to the range and stores them in the table object. It always finishes in
 * one unit and returns true. Without both objects, or without customer linearization, the table is
 * left as it is.
 */
#include "comm/transfer/COrset_EmpfangSetKundLin.h"

#include <cstdlib>

#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CObjContainer.h"
#include "model/TransmitterWords.h"

namespace {

uint16_t Word(const CKonfigParamData::Block& b, std::size_t off)
{
    // Little-endian word at byte off: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

int16_t SignedWord(const CKonfigParamData::Block& b, uint8_t word)
{
    return static_cast<int16_t>(Word(b, tw::ByteOf(word)));
}

int32_t Long(const CKonfigParamData::Block& b, std::size_t off)
{
    // Low word first, then the high word.
    return static_cast<int32_t>(
        static_cast<uint32_t>(Word(b, off)) | (static_cast<uint32_t>(Word(b, off + 2)) << 16));
}

// Slides point i along the segment to point i + 1 until its y is value.
void MoveStart(float* x, float* y, int i, float value)
{
    // Example: points (0, 0) and (1, 10) with value 5 move point 0 to (0.5, 5).
    x[i] = x[i] + (x[i + 1] - x[i]) * (value - y[i]) / (y[i + 1] - y[i]);
    y[i] = value;
}

// Slides point i along the segment from point i - 1 until its y is value.
void MoveEnd(float* x, float* y, int i, float value)
{
    x[i] = x[i - 1] + (x[i] - x[i - 1]) * (value - y[i - 1]) / (y[i] - y[i - 1]);
    y[i] = value;
}

} // namespace

COrset_EmpfangSetKundLin::COrset_EmpfangSetKundLin(CSetupTransfer* owner)
    : COrTransStep(owner, 0)
{
}

bool COrset_EmpfangSetKundLin::Execute()
{
    // Set first, so every return below ends the step successfully.
    m_bFinished = true;
    CObjContainer* objects = m_pOwner->GetObjects();
    auto konfig = dynamic_cast<CKonfigParamData*>(objects->FindObject(CKonfigParamData::kClass));
    auto table = dynamic_cast<CKundLinData*>(objects->FindObject(CKundLinData::kClass));
    if (!konfig || !table)
        return true;
    const CKonfigParamData::Block& b = konfig->GetBlock();
    if (!konfig->IsCustomerLinearization())
        return true;

    constexpr int n = CKonfigParamData::kTableWords;
    // A falling output stores the table as 65520 minus the rising words.
    const bool falling = (Word(b, tw::ByteOf(tw::kWordStatus)) & tw::kBitFalling) != 0;
    const int bias = falling ? tw::kCodeFullScale : 0;
    const int base = falling ? 1962 : 785;
    // Range limits are read in tenths and input limits in thousandths: a range word of 250 gives
    // 25.0.
    const float lo = static_cast<float>(SignedWord(b, tw::kWordRangeStart)) * 0.1f;
    const float hi = static_cast<float>(SignedWord(b, tw::kWordRangeEnd)) * 0.1f;
    const float xa = static_cast<float>(Long(b, tw::ByteOf(tw::kLongInputStart))) * 0.001f;
    const float xb = static_cast<float>(Long(b, tw::ByteOf(tw::kLongInputEnd))) * 0.001f;

    float x[n];
    float y[n];
    for (int i = 0; i < n; ++i) {
        int raw = Word(b, tw::ByteOf(static_cast<uint8_t>(tw::kWordTable + i)));
        // Inputs are spread evenly: with xa 0 and xb 39, point i gets input i.
        x[i] = xa + static_cast<float>(i) * (xb - xa) * (1.0f / 39.0f);
        // For a falling output, |raw - bias| recovers the rising word before the base is
        // subtracted.
        y[i] = static_cast<float>(std::abs(raw - bias) - base) * (hi - lo) * 1.5930416e-05f + lo;
    }
    table->SetRangeStart(lo);
    table->SetRangeEnd(hi);
    // 39 points span the range: 0..38 when point 1 already lies above the
    // range start, otherwise 1..39 moved down by one.
    if (lo < y[1]) {
        MoveStart(x, y, 0, lo);
        MoveEnd(x, y, 38, hi);
    } else {
        MoveStart(x, y, 1, lo);
        MoveEnd(x, y, 39, hi);
        for (int k = 0; k < n - 1; ++k) {
            x[k] = x[k + 1];
            y[k] = y[k + 1];
        }
    }
    // The last entry is marked empty in both cases.
    x[n - 1] = CKundLinData::kEmpty;
    y[n - 1] = CKundLinData::kEmpty;
    for (int i = 0; i < n; ++i) {
        table->SetValue(i, x[i]);
        table->SetTemperature(i, y[i]);
    }
    return true;
}
