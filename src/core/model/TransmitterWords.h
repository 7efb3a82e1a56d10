#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The transmitter's words: addresses, bits, the output current <-> code
// conversion and the limits of the status texts. The configuration block,
// the transfer and every online class take their addresses from here. The
// simulator keeps its own table on purpose, so that its tests still catch a
// wrong address here.
namespace tw {

// The configuration block is words 0 to 63, each word low byte first.
constexpr uint8_t kConfigWords = 64;
constexpr std::size_t ByteOf(uint8_t word)
{
    return 2u * word;
}

// Word 0: configuration and status bits.
constexpr uint8_t kWordStatus = 0;
constexpr uint16_t kBitSimulation = 0x0010; // the output follows word 7
constexpr uint16_t kBitFalling = 0x0040; // the current falls as the value rises
constexpr uint16_t kBitFahrenheit = 0x1000; // unit degrees Fahrenheit
// Bits a send clears before it computes (simulation and device flag 7).
constexpr uint16_t kBitsClearedBySend = 0x0090;

// Words 0 to 7: the first 16 bytes of the configuration, which the service
// procedures overwrite with their fixed configurations.
constexpr uint8_t kWordConfigFirst = 0;
constexpr uint8_t kWordConfigLast = 7;
constexpr uint8_t kLongInputStart = 3; // words 3, 4: input range start, low word first
constexpr uint8_t kWordFrontEnd = 1; // words 1, 2: front-end bytes
constexpr uint8_t kLongInputEnd = 5; // words 5, 6: input range end
constexpr uint8_t kWordColdJunction = 7; // cold-junction voltage, micro-Volt
constexpr uint8_t kWordLeadFilter = 8; // low byte lead resistance, high byte filter

// Word 7: the simulated output code while kBitSimulation is set.
constexpr uint8_t kWordSimulation = 7;

// Words 9 to 14: calibration.
constexpr uint8_t kWordCalibrationFirst = 9;
constexpr uint8_t kWordCalibrationLast = 14;
constexpr uint8_t kWordResistanceRef = 9; // input against 402 Ohm
constexpr uint8_t kWordTrim = 10; // output trim: low byte 4 mA, high byte 20 mA (signed steps)
constexpr uint8_t kLongVoltageRef = 11; // words 11, 12: input against 100 mV
constexpr uint8_t kWordOutputLow = 13; // output point 3.8 mA (4 mA trim base)
constexpr uint8_t kWordOutputHigh = 14; // output point 20.5 mA (20 mA trim base)
constexpr uint8_t kWord15 = 15; // read at the start of the monitors, not used further
constexpr uint8_t kWordOffset = 15; // offset in tenths of a degree Celsius, signed
constexpr uint8_t kWordDeviceCode = 16; // configuration code
constexpr uint16_t kBitRefused = 0x2000; // in word 0 or 16: setup communication refused

// Words 17, 18: measuring range in tenths of the unit, signed.
constexpr uint8_t kWordRangeStart = 17;
constexpr uint8_t kWordRangeEnd = 18;
constexpr uint8_t kWordTable = 19; // words 19 to 58: the linearization table
constexpr uint8_t kWordTag = 59; // words 59 to 63: the tag number

// A send writes words 0 to 8 (word 8 first with its high byte 0xFF, last with
// its real value), the offset word 15 and words 17 to 63; never the
// calibration (9 to 14) nor the configuration code (16).
constexpr uint8_t kSendHeadLast = 8;
constexpr uint8_t kSendRestFirst = 17;
constexpr bool IsSentWord(unsigned word)
{
    return word <= kSendHeadLast || word == kWordOffset || (word >= kSendRestFirst && word < kConfigWords);
}

// Measurement words.
constexpr uint8_t kWordCode = 64; // output code the transmitter drives
constexpr uint8_t kLongReading = 64; // words 64, 65 in a service configuration: the input reading
constexpr uint8_t kLongAuxReading = 66; // words 66, 67: the auxiliary reading
constexpr uint8_t kWordSensor = 68; // sensor status

// Output code: 0 to kCodeFullScale for kMinMa to kMaxMa.
constexpr uint16_t kCodeFullScale = 65520;
constexpr float kMinMa = 3.8f;
constexpr float kMaxMa = 20.5f;
constexpr double kPerCode = 1.5262515262515263e-05; // 1 / 65520

// Status limits, on unsigned words: a sensor word at or below kSensorLow or
// at or above kSensorHigh is a sensor fault; otherwise a code below
// kCodeBelow is below the range and a code above kCodeAbove above it.
constexpr uint16_t kSensorLow = 1600;
constexpr uint16_t kSensorHigh = 24800;
constexpr uint16_t kCodeBelow = 40;
constexpr uint16_t kCodeAbove = 65480;

enum class OutputState { Normal, SensorFault, BelowRange, AboveRange };

constexpr OutputState StateOf(uint16_t code, uint16_t sensor)
{
    if (sensor <= kSensorLow || sensor >= kSensorHigh)
        return OutputState::SensorFault;
    if (code < kCodeBelow)
        return OutputState::BelowRange;
    if (code > kCodeAbove)
        return OutputState::AboveRange;
    return OutputState::Normal;
}

constexpr bool IsBelowRange(uint16_t code)
{
    return code < kCodeBelow;
}
constexpr bool IsAboveRange(uint16_t code)
{
    return code > kCodeAbove;
}

// Output code of a current in mA: (mA - 3.8) x 0.059880238 x 65520 in double
// arithmetic with the two factors as single-precision constants, rounded half
// up (floor(x + 0.5)) and held to 0..65520. Callers keep the current within
// kMinMa..kMaxMa; the clamp only catches the last fraction of a code at the
// ends and a caller that does not.
inline uint16_t CurrentToCode(double mA)
{
    const double x = (mA - static_cast<double>(kMinMa)) * static_cast<double>(0.059880238f) * kCodeFullScale;
    if (!(x > 0.0))
        return 0;
    const double code = std::floor(x + 0.5);
    return code >= kCodeFullScale ? kCodeFullScale : static_cast<uint16_t>(code);
}

} // namespace tw
