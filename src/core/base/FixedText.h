#pragma once

#include <cstdio>
#include <string>

// A number with a fixed count of decimals and a decimal point ("%.*f"), as
// the setup view, the printout and the service windows show numbers.
inline std::string FixedText(double v, int decimals)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf)
        return buf;
    std::string big(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, v);
    big.pop_back();
    return big;
}
