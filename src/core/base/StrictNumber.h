#pragma once

#include <string_view>

// The one rule for numbers the user types (dialog fields, customer table
// cells, command-line values): optional blanks or tabs around an optional
// sign, digits with at most one decimal separator ("." or ","), an optional
// exponent ("e" or "E", optional sign, digits). At least one digit before the
// exponent. Anything else is refused: trailing text, a second separator,
// NaN, infinities, hexadecimal, and values beyond the range of a double.
class StrictNumber {
public:
    static bool Parse(std::string_view text, double& value);
};
