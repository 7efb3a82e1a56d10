/*
 * Turns a line-based text fixture into bytes. SplitLine cuts each line into tokens, and
 * ReadHexFixture strips an optional *N repeat from each one. ParseToken turns the rest of the
 * token into bytes, and ParseNumber checks every number it uses. The output is cleared only once
 * the file has opened; on a bad token it keeps the bytes of the lines before it.
 */
#include "HexFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Low byte first: 0x1234 with size 2 gives 34 12.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The whole text must be consumed ("12x" fails). Without allowFraction the value must equal its
// truncation, so "3.0" passes and "2.5" fails.
bool ParseNumber(const std::string& text, bool allowFraction, double& value)
{
    if (text.empty())
        return false;
    std::size_t used = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        // stod throws when there is no number or it is out of range; either way the result is
        // false.
        return false;
    }
    return used == text.size()
        && (allowFraction || value == static_cast<double>(static_cast<long long>(value)));
}

// One token without its repeat suffix.
bool ParseToken(const std::string& token, std::vector<uint8_t>& out)
{
    // Text between quotes is copied as it is, with no escapes; "" gives no bytes.
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        out.insert(out.end(), token.begin() + 1, token.end() - 1);
        return true;
    }
    double v = 0;
    if (token.rfind("u16:", 0) == 0) {
        // The range is checked before the cast, so u16:65536 or u16:-1 fails instead of wrapping.
        if (!ParseNumber(token.substr(4), false, v) || v < 0 || v > 0xFFFF)
            return false;
        PutLittleEndian(out, static_cast<uint32_t>(v), 2);
        return true;
    }
    if (token.rfind("u32:", 0) == 0) {
        if (!ParseNumber(token.substr(4), false, v) || v < 0 || v > 0xFFFFFFFFu)
            return false;
        PutLittleEndian(out, static_cast<uint32_t>(v), 4);
        return true;
    }
    if (token.rfind("f32:", 0) == 0) {
        if (!ParseNumber(token.substr(4), true, v))
            return false;
        // The double is narrowed to float and its bit pattern copied: f32:1 gives 00 00 80 3F.
        const float f = static_cast<float>(v);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        PutLittleEndian(out, bits, 4);
        return true;
    }
    // A plain byte must be exactly two hex digits; "F" and "0FF" fail.
    if (token.size() != 2)
        return false;
    std::size_t used = 0;
    unsigned long byte = 0;
    try {
        byte = std::stoul(token, &used, 16);
    } catch (...) {
        return false;
    }
    if (used != 2)
        return false;
    out.push_back(static_cast<uint8_t>(byte));
    return true;
}

// Splits a line into tokens; a quoted text may hold blanks.
bool SplitLine(const std::string& line, std::vector<std::string>& tokens)
{
    // Blanks, tabs and CR separate tokens. A '#' ends the line only where a token would start, so
    // a '#' inside a token stays part of it.
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        std::size_t end = i;
        // After the closing quote the token runs on to the next blank, so "ab"*3 stays a single
        // token. An unclosed quote rejects the line.
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            ++end;
        }
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        tokens.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

} // namespace

bool ReadHexFixture(const std::string& path, std::vector<uint8_t>& bytes, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> tokens;
        bool ok = SplitLine(line, tokens);
        for (std::size_t t = 0; ok && t < tokens.size(); ++t) {
            std::string token = tokens[t];
            double repeat = 1;
            // The repeat suffix follows the token, after a closing quote for a text.
            const std::size_t from = token.front() == '"' ? token.find('"', 1) : 0;
            const std::size_t star = token.find('*', from);
            if (star != std::string::npos) {
                // The repeat must be a whole number of at least 1: 00*4 gives four zero bytes, and
                // *0 fails.
                ok = ParseNumber(token.substr(star + 1), false, repeat) && repeat >= 1;
                token.resize(star);
            }
            std::vector<uint8_t> one;
            ok = ok && ParseToken(token, one);
            for (long n = 0; ok && n < static_cast<long>(repeat); ++n)
                bytes.insert(bytes.end(), one.begin(), one.end());
        }
        // The first bad line stops the read, and the error names it by its number counted from 1.
        if (!ok) {
            if (error)
                *error = path + ":" + std::to_string(number) + ": bad token";
            return false;
        }
    }
    return true;
}
