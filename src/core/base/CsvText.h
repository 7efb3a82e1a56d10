#pragma once

#include <string>
#include <string_view>

// The one CSV form of the files the program writes for a spreadsheet (the
// online log, `k11ctl online --csv`, the customer table export): UTF-8 with
// a byte order mark, semicolons between the cells, a decimal comma, CR LF.
namespace csv {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";
inline constexpr char kSeparator = ';';
inline constexpr std::string_view kLineEnd = "\r\n";

// A number text with its decimal point as a comma.
std::string DecimalComma(std::string number);
// v with a fixed number of decimals and a decimal comma ("-0,04" -> "-0,0").
std::string Fixed(double v, int decimals);
// A text cell, quoted (quotes doubled) when it holds a separator, a quote or
// a line break.
std::string Cell(std::string_view text);

} // namespace csv
