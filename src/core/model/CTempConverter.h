#pragma once

// A sensor characteristic as the configuration block needs it for the cold
// junction: sensor value (Ohm or milli-Volt) to degrees Celsius and back.
// The sensor linearization implements it.
class CTempConverter {
public:
    virtual ~CTempConverter() = default;
    virtual double ValueToTemperature(double value) const = 0;
    virtual double TemperatureToValue(double celsius) const = 0;
};
