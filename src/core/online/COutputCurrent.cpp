/*
 * Maps a temperature to the transmitter's loop current, taking the range and output direction
 * either from a setup or given directly.
 */
#include "online/COutputCurrent.h"

#include <cmath>

#include "model/CKonfigParamData.h"

double COutputCurrent::FromTemperature(const CKonfigParamData& konfig, double temperature)
{
    return FromTemperature(static_cast<float>(konfig.GetRangeStart()),
        static_cast<float>(konfig.GetRangeEnd()), konfig.IsFallingOutput(), temperature);
}

double COutputCurrent::FromTemperature(float rangeStart, float rangeEnd, bool falling, double temperature)
{
    constexpr float kNear = 0.0125f;
    constexpr float kFar = 0.03125f;
    const float span = rangeEnd - rangeStart;
    // The extended limits lie outside the range on both sides, farther on the 3.8 mA side. For
    // 0..100 rising: low -1.25, high 103.125, so 0 gives 3.8 + 0.2 = 4.0 and 100 gives 20.0.
    const float low = rangeStart - (falling ? kFar : kNear) * span;
    const float high = rangeEnd + (falling ? kNear : kFar) * span;
    if (std::isnan(temperature) || temperature < low || temperature > high)
        return 0.0;
    const double d = (temperature - low) * 16.7 / (high - low);
    return falling ? 20.5 - d : 3.8 + d;
}
