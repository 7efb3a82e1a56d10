/*
 * Keeps each text of the language module under its number in a hash map. Set replaces an earlier
 * text of the same number. Find gives null for an unknown number, else a pointer into the map that
 * stays valid until Clear.
 */
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

// Numbered texts of the loaded language module (UTF-8).
class StringTable {
public:
    void Set(unsigned id, std::string text) { m_texts[id] = std::move(text); }
    void Clear() { m_texts.clear(); }
    const std::string* Find(unsigned id) const
    {
        auto it = m_texts.find(id);
        return it == m_texts.end() ? nullptr : &it->second;
    }
    std::size_t Size() const { return m_texts.size(); }
    const std::unordered_map<unsigned, std::string>& Texts() const { return m_texts; }

private:
    std::unordered_map<unsigned, std::string> m_texts;
};
