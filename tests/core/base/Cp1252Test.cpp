/*
 * Tests the cp1252 conversions. Every single byte survives ToUtf8 then FromUtf8, and known
 * characters map both ways. Length counts the characters of a UTF-8 text. FromUtf8 and Length give
 * no value for characters without a cp1252 form or for broken UTF-8.
 */
#include <gtest/gtest.h>

#include "base/Cp1252.h"

TEST(Cp1252, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        std::string in(1, static_cast<char>(b));
        auto back = cp1252::FromUtf8(cp1252::ToUtf8(in));
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, in) << b;
    }
}

TEST(Cp1252, KnownCharacters)
{
    EXPECT_EQ(cp1252::ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(cp1252::ToUtf8("\xB0"
                             "C"),
        "\u00B0C");
    EXPECT_EQ(*cp1252::FromUtf8("Ma\u00DF \u2013 \u00C4"), "Ma\xDF \x96 \xC4");
    // Six UTF-8 bytes (two, one and three) are three characters.
    EXPECT_EQ(*cp1252::Length("\u00D6l\u20AC"), 3u);
}

TEST(Cp1252, RefusesCharactersWithoutForm)
{
    EXPECT_FALSE(cp1252::FromUtf8("\u03A9")); // Greek capital omega
    EXPECT_FALSE(cp1252::FromUtf8("\xF0\x9F\x98\x80")); // emoji
    EXPECT_FALSE(cp1252::FromUtf8("\xC3")); // truncated sequence
    EXPECT_FALSE(cp1252::FromUtf8("\xFF")); // not UTF-8
    EXPECT_FALSE(cp1252::Length("\u4E2D"));
}
