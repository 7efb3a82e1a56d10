#pragma once

class CKonfigParamData;

// The transmitter's output current for a temperature, from a setup's range
// and output direction: range start and end give 4 and 20 mA (reversed when
// falling), the extended limits 3.8 and 20.5 mA, anything beyond 0.0.
class COutputCurrent {
public:
    // temperature in degrees Celsius; 0.0 outside the extended range or for NaN.
    static double FromTemperature(const CKonfigParamData& konfig, double temperature);
    static double FromTemperature(float rangeStart, float rangeEnd, bool falling, double temperature);
};
