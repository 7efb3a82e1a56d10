/*
 * Tests the installation name. ScrambledName turns the identification text into upper-case hex,
 * and AnnounceInstallation enters that name with value 1 into a shared profile list. Unscramble
 * undoes the steps: it reads hex pairs into bytes and XORs each byte with all four key bytes. It
 * then splits off the last three bytes and XORs each remaining byte with all three of them. The
 * text must then end with those same three bytes.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "base/Installation.h"
#include "base/MemProfile.h"

namespace {

// Reverses the scrambling: the check that the name carries the identification.
std::string Unscramble(const std::string& hex, const std::array<uint8_t, 4>& key)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    for (char& b : bytes)
        for (uint8_t k : key)
            b = static_cast<char>(b ^ k);
    // For the 18-character identification, the 42 hex digits give 21 bytes: 18 of text and a
    // 3-byte tail.
    std::string tail = bytes.substr(bytes.size() - 3);
    std::string text = bytes.substr(0, bytes.size() - 3);
    for (char& b : text)
        for (char t : tail)
            b = static_cast<char>(b ^ t);
    // If the text's last three characters differ from the tail, a marker string comes back, so the
    // comparison with the identification fails.
    return text.substr(text.size() - 3) == tail ? text : std::string("<tail mismatch>");
}

} // namespace

TEST(Installation, NameIsUpperCaseHexOfTextPlusThreeBytes)
{
    const std::string ident = installation::Identification();
    ASSERT_EQ(ident, "736.01.xx_1.09_049");
    const std::string name = installation::ScrambledName(ident);
    // 18 characters plus 3 bytes make 21 bytes, and two hex digits each make 42.
    ASSERT_EQ(name.size(), 42u);
    for (char c : name)
        EXPECT_TRUE(
            std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(static_cast<unsigned char>(c)))
            << name;
    EXPECT_EQ(Unscramble(name, installation::kScrambleKey), ident);
}

TEST(Installation, NameIsStableForEveryReaderOfTheList)
{
    // Other programs look for exactly this name; a change of key or steps breaks them.
    EXPECT_EQ(
        installation::ScrambledName("736.01.xx_1.09_049"), "111510081617085E5E791708161F7916121F2B2F22");
}

TEST(Installation, TooShortTextGivesNoName)
{
    // A two-character text is too short to yield a name, and AnnounceInstallation writes nothing
    // into the profile.
    EXPECT_EQ(installation::ScrambledName("49"), "");
    MemProfile shared;
    EXPECT_FALSE(AnnounceInstallation(shared, "49"));
    EXPECT_TRUE(shared.Values().empty());
}

TEST(Installation, AnnounceWritesOneIntoTheSharedListOnlyOnce)
{
    MemProfile shared;
    ASSERT_TRUE(AnnounceInstallation(shared, installation::Identification()));
    // A second announcement still succeeds but adds no second entry.
    ASSERT_TRUE(AnnounceInstallation(shared, installation::Identification()));
    const std::string name = installation::ScrambledName(installation::Identification());
    EXPECT_EQ(shared.GetInt("Zuvav_Strings", name, 0), 1);
    EXPECT_EQ(shared.Values().size(), 1u);
}

TEST(Installation, KeyComesFromTheSharedProfile)
{
    MemProfile shared;
    // The key is read as four hex bytes from Zuvav_Key/Key, so the name must equal one scrambled
    // with 1, 2, 3, 4.
    shared.WriteString("Zuvav_Key", "Key", "01020304");
    ASSERT_TRUE(AnnounceInstallation(shared, installation::Identification()));
    const std::string name = installation::ScrambledName(installation::Identification(), { 1, 2, 3, 4 });
    EXPECT_EQ(shared.GetInt("Zuvav_Strings", name, 0), 1);

    shared.WriteString("Zuvav_Key", "Key", "zz");
    // A key that cannot be read as hex falls back to kScrambleKey.
    EXPECT_EQ(installation::ScrambleKey(shared), installation::kScrambleKey);
}
