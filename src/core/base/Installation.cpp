/*
 * Builds this program's identification and turns it into a scrambled value name, using a key read
 * from the shared profile or the built-in default, then records a 1 under that name.
 */
#include "base/Installation.h"

#include <cstdio>
#include <vector>

namespace installation {

std::string Identification()
{
    return std::string("736.01.xx") + "_" + "1.09" + "_" + "049";
}

std::string ScrambledName(std::string_view ident, const std::array<uint8_t, 4>& key)
{
    // At least three characters are needed for the tail; shorter text gives an empty name, which
    // AnnounceInstallation reports as failure.
    if (ident.size() < 3)
        return {};
    std::vector<uint8_t> bytes(ident.begin(), ident.end());
    const uint8_t tail[3] = { static_cast<uint8_t>(ident[ident.size() - 3]),
        static_cast<uint8_t>(ident[ident.size() - 2]), static_cast<uint8_t>(ident[ident.size() - 1]) };
    for (uint8_t t : tail)
        for (uint8_t& b : bytes)
            b ^= t;
    // The tail is appended after the tail passes, so those three bytes are changed only by the key
    // passes.
    bytes.insert(bytes.end(), tail, tail + 3);
    for (uint8_t k : key)
        for (uint8_t& b : bytes)
            b ^= k;
    std::string name;
    name.reserve(bytes.size() * 2);
    char hex[3];
    // Each byte becomes two upper-case hex digits, so the 18-character Identification gives 21
    // bytes and 42 digits.
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%2.2X", b);
        name += hex;
    }
    return name;
}

std::array<uint8_t, 4> ScrambleKey(const Profile& shared)
{
    const std::string text = shared.GetString(kKeySection, kKeyName);
    // Exactly eight characters are required; any other length falls back to kScrambleKey.
    if (text.size() != 8)
        return kScrambleKey;
    std::array<uint8_t, 4> key {};
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned v = 0;
        // Each pair of characters is read as one byte, and a pair that does not parse discards the
        // whole stored key.
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &v) != 1)
            return kScrambleKey;
        key[i] = static_cast<uint8_t>(v);
    }
    return key;
}

} // namespace installation

// The key is read from the same shared profile that receives the entry, so every program writing
// here derives the same name.
bool AnnounceInstallation(Profile& shared, std::string_view ident)
{
    const std::string name = installation::ScrambledName(ident, installation::ScrambleKey(shared));
    if (name.empty())
        return false;
    return shared.WriteInt(installation::kSection, name, 1);
}
