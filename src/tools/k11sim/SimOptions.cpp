/*
 * Parses the simulator's command line into SimOptions: each flag sets a field, and each option
 * that takes a value consumes the next argument and converts it with range checks. Numbers must
 * fill their whole argument, and fault options may repeat, collecting in the drop and badCheck
 * lists. Parse stops at the first unknown option or bad value and leaves a message in error;
 * fields set before that keep their new values.
 */
#include "SimOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

// strtod alone would accept trailing text, an empty string, or inf and nan; each is refused here.
bool ToDouble(const std::string& s, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(out);
}

// Base 0 accepts 0x hex and leading-zero octal, so "010" reads as 8. The value must lie in lo..hi,
// and out is left untouched on failure.
bool ToInt(const std::string& s, long lo, long hi, int& out)
{
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

// ADDR or ADDR:COUNT
bool ToFault(const std::string& s, SimFault& f)
{
    // Without a colon, substr takes the whole string. Example: "12" gives address 12 and count 1,
    // "12:3" gives count 3, and "12:" fails because the empty count is refused.
    auto colon = s.find(':');
    if (!ToInt(s.substr(0, colon), 0, 255, f.address))
        return false;
    f.count = 1;
    return colon == std::string::npos || ToInt(s.substr(colon + 1), 1, 1000000, f.count);
}

} // namespace

const char* SimOptions::Usage()
{
    // Every option listed here has a branch in Parse, as does -h; SIGUSR1 is a signal, handled by
    // the server loop.
    return "Usage: k11sim [OPTION]...\n"
           "Simulated transmitter on a pseudo-terminal: answers the 5-byte setup frames\n"
           "(9600 8N1) like the device. Prints the terminal's path as its first line.\n"
           "\n"
           "  --link PATH         also make PATH a symbolic link to the terminal\n"
           "  --temp C            input temperature in degrees Celsius (default 23.0)\n"
           "  --swing C           amplitude of the slow variation of the input (default 0.5)\n"
           "  --period S          period of that variation in seconds (default 120)\n"
           "  --sensor-break      report a broken sensor (output high, word 68 low)\n"
           "  --service-ohm R     reference resistance seen in the service configuration (default 402)\n"
           "  --service-mv U      reference voltage in mV seen in the service configuration (default 100)\n"
           "  --check-ohm R       check resistance seen once a new input calibration is written (default "
           "20)\n"
           "  --check-mv U        check voltage in mV seen once a new input calibration is written (default "
           "50)\n"
           "  --input-error PCT   gain error of the input in per cent, for a calibration to correct (default "
           "0)\n"
           "  --output-error UA   offset of the output current in micro-Ampere (default 0)\n"
           "  --memory-in FILE    start from this memory image instead of the default one\n"
           "  --memory-out FILE   write the memory image on exit (also on SIGTERM/SIGINT)\n"
           "  --log FILE          log every frame received and sent\n"
           "Faults for tests:\n"
           "  --refuse            report the refusal bit 0x2000 in word 0\n"
           "  --silent            never answer\n"
           "  --bad-check A[:N]   answer requests at word address A with a wrong check byte, N times "
           "(default 1)\n"
           "  --drop A[:N]        drop the replies at word address A, N times (default 1)\n"
           "  --delay MS          answer every request MS milliseconds late\n"
           "  --fault-after N     the faults above start only after N requests (mid-procedure faults)\n"
           "  SIGUSR1             switches --silent on or off while running\n"
           "  --help              show this text\n"
           "\n"
           "Memory images are text: one line per word, the decimal address and the value in hex.\n";
}

bool SimOptions::Parse(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        // Consumes the next argument; at the end of the line it sets its own message, which the
        // check at the bottom keeps.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Flags leave ok true; value options set it false on a missing or unusable value.
        bool ok = true;
        if (opt == "--help" || opt == "-h") {
            help = true;
        } else if (opt == "--refuse") {
            refuse = true;
        } else if (opt == "--silent") {
            silent = true;
        } else if (opt == "--sensor-break") {
            sensorBreak = true;
        } else if (opt == "--link") {
            ok = value(link);
        } else if (opt == "--log") {
            ok = value(logFile);
        } else if (opt == "--memory-in") {
            ok = value(memoryIn);
        } else if (opt == "--memory-out") {
            ok = value(memoryOut);
        } else if (opt == "--temp" || opt == "--swing" || opt == "--period" || opt == "--service-ohm"
            || opt == "--service-mv" || opt == "--check-ohm" || opt == "--check-mv" || opt == "--input-error"
            || opt == "--output-error") {
            double d = 0;
            // The nine numeric options share one conversion, and the chain below stores d in the
            // matching field.
            ok = value(v) && ToDouble(v, d);
            // The period must be positive because Temperature divides by it; the gain error must
            // lie strictly between -50 and 50 per cent.
            if (ok && opt == "--temp")
                temperature = d;
            else if (ok && opt == "--swing")
                swing = d;
            else if (ok && opt == "--period")
                ok = (period = d) > 0;
            else if (ok && opt == "--service-ohm")
                serviceOhm = d;
            else if (ok && opt == "--service-mv")
                serviceMilliVolt = d;
            else if (ok && opt == "--check-ohm")
                checkOhm = d;
            else if (ok && opt == "--check-mv")
                checkMilliVolt = d;
            else if (ok && opt == "--input-error")
                ok = (inputErrorPercent = d) > -50 && d < 50;
            else if (ok)
                outputErrorUa = d;
        } else if (opt == "--fault-after") {
            int n = 0;
            // Read into an int and widened into the long field.
            ok = value(v) && ToInt(v, 0, 100000000, n);
            faultAfter = n;
        } else if (opt == "--delay") {
            // The delay is limited to 0 to 60000 ms.
            ok = value(v) && ToInt(v, 0, 60000, delayMs);
        } else if (opt == "--bad-check" || opt == "--drop") {
            SimFault f;
            ok = value(v) && ToFault(v, f);
            // Repeated options append; SimDevice later adds up the counts per address.
            if (ok)
                (opt == "--drop" ? drop : badCheck).push_back(f);
        } else {
            // An unknown option fails at once, with its own message.
            error = "unknown option " + opt;
            return false;
        }
        if (!ok) {
            // Keeps a message already set by the value reader, otherwise uses a generic one.
            if (error.empty())
                error = "bad value for " + opt;
            return false;
        }
    }
    return true;
}
