/*
 * Formats numbers and text cells for the semicolon-separated CSV form.
 */
#include "base/CsvText.h"

#include <cstdio>

namespace csv {

std::string DecimalComma(std::string number)
{
    for (char& c : number)
        if (c == '.')
            c = ',';
    return number;
}

// The number is printed with snprintf and its point then swapped: Fixed(2.5, 2) gives "2.50" and
// then "2,50".
std::string Fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return DecimalComma(buf);
}

std::string Cell(std::string_view text)
{
    // Text without separators, quotes or line breaks is returned as is; a"b becomes "a""b".
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace csv
