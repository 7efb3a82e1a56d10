#pragma once

// Degrees Fahrenheit exist only where the user meets them; the block stores
// tenths of a degree Celsius. One pair of factors for every conversion.
namespace units {

constexpr double kFahrenheitPerCelsius = 1.7999998560000114;
constexpr double kCelsiusPerFahrenheit = 0.5555556;

inline double ToFahrenheit(double celsius)
{
    return celsius * kFahrenheitPerCelsius + 32.0;
}
inline double ToCelsius(double fahrenheit)
{
    return (fahrenheit - 32.0) * kCelsiusPerFahrenheit;
}
// In single precision, as the block's setters take typed values.
inline float ToCelsius(float fahrenheit)
{
    return (fahrenheit - 32.0f) * 0.5555556f;
}

} // namespace units
