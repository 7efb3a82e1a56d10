#pragma once

#include <string>
#include <string_view>

// Puts arg in place of the first placeholder ("%1" or "%s") of a message text;
// a text without one gets arg appended after a blank. The argument is never
// interpreted as a format.
std::string FormatMessageText(std::string_view text, std::string_view arg);

struct CServices;

// Refusal text for a typed text holding a character that a setup file or the
// transmitter cannot store (no Windows-1252 form); empty when every character
// can be stored.
std::string UnstorableCharacterText(const CServices& services, std::string_view text);
