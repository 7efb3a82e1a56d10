/*
 * Parses a number typed by a user, with optional blanks around it, a sign, one decimal separator
 * ('.' or ',') and an optional exponent, and rejects any other text. It copies the accepted
 * characters into a normalized string with '.' as the separator and lets std::from_chars convert
 * that. The sign is applied afterwards.
 */
#include "base/StrictNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

bool StrictNumber::Parse(std::string_view text, double& value)
{
    // Only spaces and tabs are trimmed.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);

    std::string number;
    std::size_t i = 0;
    bool negative = false;
    // The sign stays out of the copy: from_chars rejects '+', so both signs are handled here.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::size_t digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            number += c;
            ++digits;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            number += '.';
        } else {
            break;
        }
    }
    // Only mantissa digits count: "." and "-," fail, while ".5" and "5." pass.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            number += text[i++];
        std::size_t expDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++expDigits)
            number += text[i];
        // "1e" and "1e+" are refused.
        if (expDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;

    double v = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // Overflow such as "1e999" makes from_chars report out of range, and the result is false.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v))
        return false;
    // A typed "-0" is zero.
    value = negative && v != 0.0 ? -v : v;
    return true;
}
