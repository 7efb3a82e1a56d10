/*
 * Simulates the transmitter's memory and measurement: 256 16-bit words hold configuration,
 * calibration and measured values, and bytes and 32-bit longs are read little-endian across them.
 * LoadDefaults or LoadImage fills the memory, then RememberCalibration takes the calibration words
 * as the unit's true ones. Update, given the seconds since start, models a temperature and turns
 * it into a sensor signal and, through the linearization table, into the output code, or in a
 * service configuration into raw readings. Handle answers one frame, applies writes, and injects
 * the configured faults once the request count passes faultAfter.
 */
#include "SimDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pt and Ni characteristics (R0, and the Pt coefficients A, B, C).
struct ResistanceSensor {
    double r0;
    // Selects NiResistance instead of the Pt formula; the a, b and c values of those rows are then
    // unused.
    bool nickel;
    double a, b, c;
};
// Indexed by the low nibble of byte 1 when byte 0 marks a resistance input; codes 7 and above fall
// back to entry 0.
constexpr ResistanceSensor kResistance[7] = {
    { 100, false, 3.9083e-3, -5.775e-7, -4.183e-12 }, // Pt100 DIN
    { 100, false, 3.9739e-3, -5.870e-7, -4.4e-12 }, // Pt100 JIS
    { 500, false, 3.9083e-3, -5.775e-7, -4.183e-12 }, // Pt500
    { 1000, false, 3.9083e-3, -5.775e-7, -4.183e-12 }, // Pt1000
    { 100, true, 0, 0, 0 }, // Ni100
    { 500, true, 0, 0, 0 }, // Ni500
    { 1000, true, 0, 0, 0 }, // Ni1000
};

// Thermocouples as E(t) = s0 t + k t^2 through the slope at 0 and one point near
// the top of their range (micro-Volt): close enough for a believable reading.
struct Thermocouple {
    double s0, tMax, eMax;
};
// Indexed the same way for thermocouple inputs, with codes 13 and above falling back to entry 0;
// code 15 never reaches it because Update routes it to CodeFromRange.
constexpr Thermocouple kThermocouple[13] = {
    { 52.6, 900, 53140 }, // L
    { 50.4, 1200, 69553 }, // J
    { 38.7, 600, 34310 }, // U
    { 38.7, 400, 20872 }, // T
    { 39.5, 1372, 54886 }, // K
    { 58.7, 1000, 76373 }, // E
    { 26.1, 1300, 47513 }, // N
    { 5.4, 1768, 18693 }, // S
    { 5.3, 1768, 21103 }, // R
    { 0.0, 1820, 13820 }, // B
    { 10.0, 2000, 28000 }, // MoRe5-MoRe41
    { 9.5, 2495, 39506 }, // D
    { 13.4, 2320, 37107 }, // C
};

// The default configuration block, words 0 to 63 as bytes.
constexpr uint8_t kHead[38] = {
    0x05, 0x00, 0x44, 0x24, 0xA4, 0x04, // flags, type, front end
    0xB7, 0x84, 0x01, 0x00, 0xAA, 0x21, 0x02, 0x00, // range 99511 .. 139690 milli-Ohm
    0x00, 0x00, 0x00, 0x7E, // cold junction, lead resistance, filter
    0x08, 0x9D, 0x00, 0x00, 0xA0, 0x86, 0x01, 0x00, // reference words 9 to 12
    0xFC, 0x08, 0x68, 0x5B, // output calibration words 13, 14
    0x00, 0x00, 0x88, 0x01, // offset; configuration code 0x8801, high byte first
    0x00, 0x00, 0xE8, 0x03, // range 0.0 .. 100.0 degrees Celsius
};

// Callendar-Van Dusen form, with the C term only below 0 degrees. Example for Pt100 DIN at
// 103.125: 1 + 0.40304 - 0.00614 = 1.3969, so 139.69 Ohm, the top of the default table.
double PtResistance(const ResistanceSensor& s, double t)
{
    double r = 1 + s.a * t + s.b * t * t;
    if (t < 0)
        r += s.c * (t - 100) * t * t * t;
    return s.r0 * r;
}

// Nickel characteristic as a fixed polynomial in t; only R0 comes from the table.
double NiResistance(double r0, double t)
{
    return r0 * (1 + 5.485e-3 * t + 6.65e-6 * t * t + 2.805e-11 * std::pow(t, 4) - 2e-17 * std::pow(t, 6));
}

} // namespace

SimDevice::SimDevice(const SimOptions& options)
    : m_options(options)
{
    // Counts for the same address add up, so --drop 5:2 --drop 5 drops three replies at word 5.
    for (const SimFault& f : options.badCheck)
        m_badCheck[f.address] += f.count;
    for (const SimFault& f : options.drop)
        m_drop[f.address] += f.count;
    m_silent = options.silent;
    // Memory starts from the defaults; a later LoadImage only overwrites the words its file lists.
    LoadDefaults();
}

void SimDevice::LoadDefaults()
{
    m_mem.fill(0);
    // Built as bytes and packed into words 0 to 63 low byte first, so the table at bytes 38 to 117
    // becomes words 19 to 58, which CodeFromSignal reads, and the tag at bytes 118 to 127 becomes
    // words 59 to 63.
    uint8_t block[128] = {};
    std::copy(std::begin(kHead), std::end(kHead), block);
    // The linearization table of the default block: Pt100 from 3.8 to 20.5 mA.
    double xa = 99511, xb = 139690, lo = -1.25, hi = 103.125;
    const ResistanceSensor& pt = kResistance[0];
    // Forty equally spaced resistances from xa to xb, each turned into a temperature and then into
    // an output code over lo..hi.
    for (int i = 0; i < 40; ++i) {
        double r = (xa + i * (xb - xa) / 39) / 1000;
        double t = 0; // invert the Pt100 curve by Newton steps
        // Newton steps use the derivative of the quadratic part only, which is exact at and above
        // 0 degrees, where the C term is absent.
        for (int k = 0; k < 20; ++k)
            t -= (PtResistance(pt, t) - r) / (pt.r0 * (pt.a + 2 * pt.b * t));
        // Scales lo..hi onto 0..65520 with rounding. Example: i = 0 gives r = 99.511 Ohm, t close
        // to -1.25 and so code 0.
        double code = std::clamp(std::floor((t - lo) / (hi - lo) * 65520 + 0.5), 0.0, 65520.0);
        // The top point is pinned to full scale, so rounding or Newton residue cannot leave it
        // short.
        if (i == 39)
            code = 65520;
        block[38 + 2 * i] = static_cast<uint8_t>(static_cast<int>(code) & 0xFF);
        block[39 + 2 * i] = static_cast<uint8_t>(static_cast<int>(code) >> 8);
    }
    const char tag[10] = { '?', '?', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' };
    std::copy(std::begin(tag), std::end(tag), block + 118);
    for (int w = 0; w < 64; ++w)
        m_mem[static_cast<std::size_t>(w)] = static_cast<uint16_t>(block[2 * w] | (block[2 * w + 1] << 8));
    // This unit's own calibration, a little off the nominal values.
    SetWord(9, 40213);
    // With word 9 above, these overwrite the block's words 9 to 14 and are then remembered as the
    // unit's true calibration, so untouched words give readings without scaling error.
    SetLong(11, 100412);
    SetWord(13, 2296);
    SetWord(14, 23411);
    RememberCalibration();
}

void SimDevice::RememberCalibration()
{
    // Zero words fall back to the nominal values so the divisions in Update never divide by zero.
    m_cal9 = Word(9) ? Word(9) : 40200;
    m_cal11 = Long(11) ? Long(11) : 100000;
    m_dac38 = Word(13);
    // Equal words 13 and 14 would make the span in OutputCurrent zero, so a fixed span above word
    // 13 is used instead.
    m_dac205 = Word(14) != Word(13) ? Word(14) : m_dac38 + 21115;
}

double SimDevice::OutputCode() const
{
    // Bit 0x80 of byte 0 marks a service configuration and bit 0x10 of word 0 simulation mode; in
    // either case word 7 sets the output, capped at 65520.
    if ((Byte(0) & 0x80) || (Word(0) & 0x10))
        return std::min<double>(Word(7), 65520);
    return Word(64);
}

double SimDevice::OutputCurrent() const
{
    const double w13 = Word(13), w14 = Word(14);
    // Interpolates the DAC value between the present calibration words, then maps it back through
    // the remembered ones onto 3.8 to 20.5 mA. Example: unchanged words and code 32760 give the
    // midpoint, 12.15 mA.
    const double dac = w13 + (w14 - w13) * OutputCode() / 65520;
    // The offset option is in micro-Ampere, hence the division by 1000.
    return 3.8 + (dac - m_dac38) * 16.7 / (m_dac205 - m_dac38) + m_options.outputErrorUa / 1000;
}

double SimDevice::ServiceReference(bool resistance) const
{
    if (resistance)
        return m_checkOhm ? m_options.checkOhm : m_options.serviceOhm;
    return m_checkMv ? m_options.checkMilliVolt : m_options.serviceMilliVolt;
}

void SimDevice::TrackReference(int address)
{
    // A nominal write arms the flag; only the first non-nominal write after it switches the input
    // to the check value, and any further write clears that again. Example: 40200, then 40300
    // gives the check resistance; a following 40310 returns to the service reference.
    if (address == 9) {
        const bool nominal = Word(9) == 40200;
        m_checkOhm = !nominal && m_refOhm;
        m_refOhm = nominal;
    } else if (address == 12) {
        const bool nominal = Long(11) == 100000;
        m_checkMv = !nominal && m_refMv;
        m_refMv = nominal;
    }
}

bool SimDevice::LoadImage(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto hash = line.find('#');
        // Text after # is a comment; lines then left without a leading number, such as blank ones,
        // are skipped.
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream fields(line);
        int address = -1;
        std::string hex;
        if (!(fields >> address))
            continue;
        char* end = nullptr;
        // A missing value or an address outside 0..255 stops reading, and the eof test below turns
        // that into an error naming the line.
        if (!(fields >> hex) || address < 0 || address >= kWords)
            break;
        unsigned long v = std::strtoul(hex.c_str(), &end, 16);
        // The whole field must be hex and fit in 16 bits; strtoul wraps a negative value to a huge
        // number, which is refused here.
        if (*end || v > 0xFFFF)
            break;
        SetWord(address, static_cast<uint16_t>(v));
        continue;
    }
    // Only a loop that ran to end of file counts as success; words already stored stay changed on
    // failure.
    if (!in.eof()) {
        error = path + ":" + std::to_string(lineNo) + ": expected ADDRESS HEXVALUE";
        return false;
    }
    // The image's words 9 to 14 become the unit's true calibration.
    RememberCalibration();
    return true;
}

bool SimDevice::SaveImage(const std::string& path) const
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    // The format LoadImage reads back: decimal address, then four hex digits.
    for (int a = 0; a < kWords; ++a)
        std::fprintf(f, "%3d %04X\n", a, Word(a));
    // fclose also reports errors from flushing the buffer, so its result decides success.
    return std::fclose(f) == 0;
}

uint8_t SimDevice::Byte(int offset) const
{
    // Even offsets give the low byte. Example: offset 1 is the high byte of word 0, whose low
    // nibble selects the sensor.
    uint16_t w = Word(offset / 2);
    return static_cast<uint8_t>(offset % 2 ? w >> 8 : w & 0xFF);
}

int32_t SimDevice::Long(int address) const
{
    // Low word at address, high word at address + 1; the cast back to int32_t restores a negative
    // sign.
    return static_cast<int32_t>(
        static_cast<uint32_t>(Word(address)) | (static_cast<uint32_t>(Word(address + 1)) << 16));
}

void SimDevice::SetLong(int address, int32_t value)
{
    auto u = static_cast<uint32_t>(value);
    SetWord(address, static_cast<uint16_t>(u & 0xFFFF));
    SetWord(address + 1, static_cast<uint16_t>(u >> 16));
}

double SimDevice::Temperature(double seconds) const
{
    // A sine around the base temperature; Parse refuses a non-positive period.
    return m_options.temperature + m_options.swing * std::sin(2 * kPi * seconds / m_options.period);
}

double SimDevice::SensorSignal(double t) const
{
    // A nonzero value in the low two bits of byte 0 means a resistance input, otherwise a
    // thermocouple.
    int code = Byte(1) & 0x0F;
    if ((Byte(0) & 0x03) != 0) {
        const ResistanceSensor& s = kResistance[code < 7 ? code : 0];
        return 1000 * (s.nickel ? NiResistance(s.r0, t) : PtResistance(s, t));
    }
    const Thermocouple& tc = kThermocouple[code < 13 ? code : 0];
    // k makes the curve pass through (tMax, eMax). Example for type K: k = (54886 - 39.5 * 1372) /
    // 1372^2, about 3.68e-4 uV per degree squared.
    double k = (tc.eMax - tc.s0 * tc.tMax) / (tc.tMax * tc.tMax);
    return tc.s0 * t + k * t * t;
}

double SimDevice::CodeFromSignal(double signal) const
{
    // Longs 3 and 5 bound the table's input range in the signal's unit; an empty range yields code
    // 0.
    double xa = Long(3), xb = Long(5);
    if (xb == xa)
        return 0;
    // Position in the 40-point table, clamped to its ends; i stops at 38 so i + 1 stays inside.
    // Example: a signal 50.5 percent of the way gives p = 19.695 and i = 19, interpolating words
    // 38 and 39.
    double p = std::clamp((signal - xa) / (xb - xa) * 39, 0.0, 39.0);
    int i = std::min(static_cast<int>(p), 38);
    double y0 = Word(19 + i), y1 = Word(20 + i);
    return y0 + (y1 - y0) * (p - i);
}

// Customer linearization: the table stands for a sensor the device cannot
// know, so the output follows the measuring range directly.
double SimDevice::CodeFromRange(double t) const
{
    // Range ends are signed tenths of a degree. Example: words 0 and 1000 with t = 50 give 785 +
    // 0.5 * 62773.7, about 32172; bit 0x40 of byte 0 mirrors it.
    double lo = static_cast<int16_t>(Word(17)) * 0.1, hi = static_cast<int16_t>(Word(18)) * 0.1;
    if (hi == lo)
        return 0;
    double code = 785 + (t - lo) / (hi - lo) * 62773.7;
    if (Byte(0) & 0x40)
        code = 65520 - code;
    return std::clamp(code, 0.0, 65520.0);
}

void SimDevice::Update(double seconds)
{
    // Word 15 adds a signed offset in tenths of a degree to the modelled temperature.
    double t = Temperature(seconds) + static_cast<int16_t>(Word(15)) * 0.1;
    auto status = static_cast<uint16_t>(12288 + 40 * std::sin(seconds / 7));
    if (Byte(0) & 0x80) {
        // Service configuration: raw readings in thousandths of Ohm or mV.
        const bool resistance = (Byte(0) & 0x03) != 0;
        // A calibration word differing from the remembered one scales the reading by their ratio.
        // Example: 402 Ohm with word 9 unchanged reads 402000.
        double reading = resistance ? ServiceReference(true) * 1000 * Word(9) / m_cal9
                                    : ServiceReference(false) * 1000 * Long(11) / m_cal11;
        reading *= 1 + m_options.inputErrorPercent / 100;
        // Rounded to the nearest whole unit and stored as a long in words 64 and 65.
        SetLong(64, static_cast<int32_t>(std::floor(reading + 0.5)));
        SetLong(66, static_cast<int32_t>(std::floor(25000 + 100 * std::sin(seconds / 30) + 0.5)));
    } else {
        double code = 65520;
        // A broken sensor pins the code at full scale; low nibble 0x0F follows the range directly,
        // anything else goes through the sensor model and the table.
        if (!m_options.sensorBreak)
            code = (Byte(1) & 0x0F) == 0x0F ? CodeFromRange(t) : CodeFromSignal(SensorSignal(t));
        SetWord(64, static_cast<uint16_t>(std::floor(code + 0.5)));
        // Clears the service words, so leaving a service configuration leaves no old readings in
        // words 65 to 67.
        SetWord(65, 0);
        SetWord(66, 0);
        SetWord(67, 0);
    }
    // Simulation mode overrides either branch with word 7.
    if (Word(0) & 0x10)
        SetWord(64, Word(7));
    // Word 68 drops to 1000 on a broken sensor; otherwise it carries a slowly varying value.
    SetWord(68, m_options.sensorBreak ? 1000 : status);
}

bool SimDevice::TakeFault(std::map<int, int>& faults, int address) const
{
    // No fault fires until more than faultAfter requests have been counted; each hit uses up one
    // of that address's count.
    if (m_requests <= m_options.faultAfter)
        return false;
    auto it = faults.find(address);
    if (it == faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::optional<SetupFrame> SimDevice::Handle(const SetupFrame& request, std::string& note)
{
    // Frames with a bad sum get no reply and are not counted toward faultAfter.
    if (!request.SumOk()) {
        note = "bad check byte, ignored";
        return std::nullopt;
    }
    SetupFrame reply;
    ++m_requests;
    uint8_t a = request.Address();
    if (request.Function() == SetupFrame::kRead) {
        uint16_t w = Word(a);
        // The refusal bit is added to the reply only; word 0 in memory keeps its value.
        if (a == 0 && m_options.refuse)
            w |= 0x2000;
        reply = SetupFrame::Make(SetupFrame::kRead, a, w);
    } else if (request.Function() == SetupFrame::kWrite) {
        // The write takes effect even when the reply is later suppressed or dropped.
        SetWord(a, request.Data());
        TrackReference(a);
        // A write is acknowledged by echoing the request.
        reply = request;
        char buf[48];
        std::snprintf(buf, sizeof buf, "output %.4f mA", OutputCurrent());
        note = buf;
    } else {
        note = "unknown function, ignored";
        return std::nullopt;
    }
    // Silence, like the other faults, waits until more than faultAfter requests have been counted.
    if (m_silent && m_requests > m_options.faultAfter) {
        note = "silent";
        return std::nullopt;
    }
    // Dropping is checked first, so a dropped reply does not use up a bad-check count at the same
    // address.
    if (TakeFault(m_drop, a)) {
        note = "reply dropped";
        return std::nullopt;
    }
    if (TakeFault(m_badCheck, a)) {
        // Byte 4 is raised by one so the check no longer matches.
        reply.bytes[4] = static_cast<uint8_t>(reply.bytes[4] + 1);
        note = "wrong check byte";
    }
    return reply;
}
