/*
 * Keeps profile values in one ordered map keyed by the joined "section\key" text, each value
 * either an int or a string. Reads convert between the two kinds, so a value written as one kind
 * can be read as the other. Writes replace any earlier value of either kind under the same key and
 * always report success.
 */
#include "base/MemProfile.h"

#include <charconv>

std::string MemProfile::Path(std::string_view section, std::string_view key)
{
    // Joins with a backslash, e.g. ("Settings", "UNDO") gives the key "Settings\UNDO".
    std::string p(section);
    p += '\\';
    p += key;
    return p;
}

int MemProfile::GetInt(std::string_view section, std::string_view key, int def) const
{
    auto it = m_values.find(Path(section, key));
    if (it == m_values.end())
        return def;
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    // The key exists but holds text: from_chars parses only a leading run of digits, so "12x"
    // gives 12, while "abc", " 5" or an out-of-range number leave v at def.
    const std::string& s = std::get<std::string>(it->second);
    int v = def;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string MemProfile::GetString(std::string_view section, std::string_view key, std::string_view def) const
{
    auto it = m_values.find(Path(section, key));
    if (it == m_values.end())
        return std::string(def);
    if (const std::string* s = std::get_if<std::string>(&it->second))
        return *s;
    // A stored int reads back as its decimal text, e.g. 10 gives "10".
    return std::to_string(std::get<int>(it->second));
}

bool MemProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    m_values[Path(section, key)] = value;
    return true;
}

bool MemProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    m_values[Path(section, key)] = std::string(value);
    return true;
}

bool MemProfile::Contains(std::string_view section, std::string_view key) const
{
    return m_values.count(Path(section, key)) != 0;
}

bool MemProfile::DeleteTree()
{
    // Clears every entry of every section, since the map holds all of them.
    m_values.clear();
    return true;
}
