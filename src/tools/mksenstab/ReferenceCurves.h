#pragma once

#include "NaturalSpline.h"

// The reference characteristics of the records of the sensor table:
// resistance in Ohm or thermo-voltage in milli-Volt (reference junction at
// 0 degC) at a temperature in degrees Celsius. The sources and methods are
// listed in docs/sensor-table.md; which sensors use a record, and so the
// degrees it covers, the core's sensor rows say.
class ReferenceCurves {
public:
    // The record without any reference data (MoRe5-MoRe41).
    static constexpr int kNoDataRecord = 14;

    ReferenceCurves();

    // Whole-degree range of a record, the degrees within the limits of the
    // sensors that use it; false for a record without data.
    static bool Range(int record, int& t1, int& t2);
    // Value of record 1..16 at t; false for a record without data.
    bool Value(int record, double t, double& value) const;

private:
    NaturalSpline m_diffLJ; // type L minus type J, -200..900 degC
    NaturalSpline m_diffUT; // type U minus type T, -200..400 degC
    NaturalSpline m_pointsU; // type U points, used above 400 degC
};
