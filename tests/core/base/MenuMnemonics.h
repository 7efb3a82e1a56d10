#pragma once
// Access keys of module menus, shared by the tests of the language modules.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/ModuleText.h"

// The letter after '&' (a whole UTF-8 character, ASCII folded to lower case), or "" without one.
inline std::string MnemonicOf(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        std::size_t len = 1;
        while (i + 1 + len < text.size() && (static_cast<unsigned char>(text[i + 1 + len]) & 0xC0) == 0x80)
            ++len;
        std::string letter = text.substr(i + 1, len);
        if (len == 1)
            letter[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
        return letter;
    }
    return {};
}

// Entries of one menu level must not share a mnemonic: Alt+letter would only cycle between them.
inline void ExpectDistinctMnemonics(const std::vector<MenuEntry>& entries, const std::string& where)
{
    std::map<std::string, std::string> seen;
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Separator)
            continue;
        const std::string letter = MnemonicOf(e.text);
        if (!letter.empty()) {
            const auto [it, fresh] = seen.emplace(letter, e.text);
            EXPECT_TRUE(fresh) << where << ": \"" << it->second << "\" and \"" << e.text << "\"";
        }
        if (e.kind == MenuEntry::Popup)
            ExpectDistinctMnemonics(e.entries, where + " > " + e.text);
    }
}
