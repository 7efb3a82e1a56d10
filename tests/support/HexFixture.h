#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a hand-written byte fixture: XX one byte in hex; "text" its characters;
// u16:N and u32:N a decimal number, least significant byte first; f32:X a
// single-precision float; a suffix *N repeats the token N times; '#' starts a
// comment. False with *error naming the line of the first bad token.
bool ReadHexFixture(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);

// "identical", or the sizes and the first offset where a and b differ: a
// readable failure where printing two whole blocks is not.
template <class A, class B> std::string FirstDifference(const A& a, const B& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "identical";
    std::string text = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size())
        + ", first difference at " + std::to_string(i);
    if (i < a.size() && i < b.size())
        text += ": " + std::to_string(a[i]) + " against " + std::to_string(b[i]);
    return text;
}
