#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a hand-written byte fixture: XX one byte in hex; "text" its characters;
// u16:N and u32:N a decimal number, least significant byte first; f32:X a
// single-precision float; a suffix *N repeats the token N times; '#' starts a
// comment. False with *error naming the line of the first bad token.
bool ReadHexFixture(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);
