#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Profile.h"

// The shared list in which the maker's setup programs record that they are
// installed: settings key "Zuvav_PuT", profile "Zuvav_Internet", section
// "Zuvav_Strings", one integer 1 per program under a scrambled value name.
namespace installation {

inline constexpr const char* kSettingsKey = "Zuvav_PuT";
inline constexpr const char* kProfileName = "Zuvav_Internet";
inline constexpr const char* kSection = "Zuvav_Strings";

// Scramble key shared by every program that reads the list. It lies beside the
// list (section kKeySection, value kKeyName, eight hex digits) so that every
// program reads the same one; kScrambleKey is its default.
inline constexpr const char* kKeySection = "Zuvav_Key";
inline constexpr const char* kKeyName = "Key";
inline constexpr std::array<uint8_t, 4> kScrambleKey = { 0x4B, 0x31, 0x31, 0x50 };

// The key stored in the shared profile, or kScrambleKey when it is missing or malformed.
std::array<uint8_t, 4> ScrambleKey(const Profile& shared);

// This program's identification: type number, version and code joined by '_'.
std::string Identification();

// The value name for an identification text of at least three characters:
// every byte XORed with the text's last three bytes, those three appended,
// everything XORed with the key bytes, written as upper-case hex pairs.
std::string ScrambledName(std::string_view ident, const std::array<uint8_t, 4>& key = kScrambleKey);

} // namespace installation

// Records the program in the shared list; shared is the profile at
// installation::kSettingsKey / kProfileName.
bool AnnounceInstallation(Profile& shared, std::string_view ident);
