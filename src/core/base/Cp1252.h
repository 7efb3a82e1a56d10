#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1252 is the character set of setup files and device fields; inside
// the program all text is UTF-8. These convert at that boundary.
namespace cp1252 {

// Every byte has a UTF-8 form (the five undefined bytes map to U+0081 etc.).
std::string ToUtf8(std::string_view bytes);

// Empty when a character has no Windows-1252 form or the UTF-8 is malformed.
std::optional<std::string> FromUtf8(std::string_view utf8);

// The first character without a Windows-1252 form (U+FFFD for malformed
// UTF-8); empty when the whole text can be stored.
std::string FirstUnstorable(std::string_view utf8);

// Number of Windows-1252 characters of a UTF-8 text; empty as FromUtf8.
std::optional<std::size_t> Length(std::string_view utf8);

} // namespace cp1252
