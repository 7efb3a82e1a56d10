/*
 * Converts text between Windows-1252 bytes and UTF-8. In ToUtf8, bytes 0x80 to 0x9F take their
 * code points from kHigh and every other byte equals its own code point. Going the other way, Next
 * decodes one UTF-8 sequence and Encode maps the resulting code point back to a single byte.
 * FromUtf8, FirstUnstorable and Length all walk the text with that pair, so they agree on what
 * counts as malformed or unstorable.
 */
#include "base/Cp1252.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; the undefined ones stand for themselves.
constexpr char32_t kHigh[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Writes at most three bytes, which is enough because ToUtf8 passes only code points below
// 0x10000. For example, 0xE9 becomes 0xC0|3 followed by 0x80|0x29, giving C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points that equal their byte are returned directly, and the rest are found by searching
// kHigh, so each of them comes back as 0x80 plus its index.
std::optional<char> Encode(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at pos; false when malformed.
bool Next(std::string_view s, std::size_t& pos, char32_t& cp)
{
    auto b = static_cast<uint8_t>(s[pos]);
    int extra;
    if (b < 0x80) {
        cp = b;
        extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        extra = 3;
    } else {
        return false;
    }
    // The last continuation byte sits at pos + extra, so that index must lie inside s.
    if (pos + extra >= s.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        auto c = static_cast<uint8_t>(s[pos + i]);
        if ((c & 0xC0) != 0x80)
            return false;
        // Continuation bytes add six bits each: C3 A9 starts with 0x03, then becomes (0x03 << 6) |
        // 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += extra + 1;
    return true;
}

} // namespace

namespace cp1252 {

// Each input byte yields one to three output bytes; the reserve covers only the ASCII case.
std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        // Any malformed sequence, including four-byte ones that decode but have no single-byte
        // form, rejects the whole text.
        if (!Next(utf8, pos, cp))
            return std::nullopt;
        auto c = Encode(cp);
        if (!c)
            return std::nullopt;
        out += *c;
    }
    return out;
}

std::string FirstUnstorable(std::string_view utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t cp;
        if (!Next(utf8, pos, cp))
            return "\xEF\xBF\xBD";
        if (!Encode(cp))
            return std::string(utf8.substr(start, pos - start));
    }
    return {};
}

// Each Windows-1252 character is one byte, so the size of the full conversion is the character
// count.
std::optional<std::size_t> Length(std::string_view utf8)
{
    auto s = FromUtf8(utf8);
    if (!s)
        return std::nullopt;
    return s->size();
}

} // namespace cp1252
