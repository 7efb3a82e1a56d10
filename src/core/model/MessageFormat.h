#pragma once

#include <string>
#include <string_view>

// Puts arg in place of the first placeholder ("%1" or "%s") of a message text;
// a text without one gets arg appended after a blank. The argument is never
// interpreted as a format.
std::string FormatMessageText(std::string_view text, std::string_view arg);
