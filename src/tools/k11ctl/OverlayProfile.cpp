/*
 * Layers values that hold for this run over a base Profile. Override keeps each value in a map
 * under the joined name "section/key". Every read or write looks there first and only falls
 * through to the base when the key was never overridden. Writes to an overridden key change the
 * overlay copy, so the base keeps its stored value.
 */
#include "OverlayProfile.h"

#include <cstdlib>

namespace {

std::string Name(std::string_view section, std::string_view key)
{
    // Joins section and key with a slash: section "Protocol" and key "Com" give "Protocol/Com".
    return std::string(section) + '/' + std::string(key);
}

} // namespace

void OverlayProfile::Override(std::string_view section, std::string_view key, std::string value)
{
    m_values[Name(section, key)] = std::move(value);
}

const std::string* OverlayProfile::Find(std::string_view section, std::string_view key) const
{
    auto it = m_values.find(Name(section, key));
    return it == m_values.end() ? nullptr : &it->second;
}

int OverlayProfile::GetInt(std::string_view section, std::string_view key, int def) const
{
    if (const std::string* v = Find(section, key)) {
        char* end = nullptr;
        long n = std::strtol(v->c_str(), &end, 10);
        // The whole string must parse: "3" gives 3, while "" or "3x" gives def. An overridden but
        // unparsable value never falls back to the base.
        return end != v->c_str() && *end == '\0' ? static_cast<int>(n) : def;
    }
    return m_base.GetInt(section, key, def);
}

std::string OverlayProfile::GetString(
    std::string_view section, std::string_view key, std::string_view def) const
{
    if (const std::string* v = Find(section, key))
        return *v;
    return m_base.GetString(section, key, def);
}

bool OverlayProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    // An overridden key is written in the overlay only, so the base never stores the value of this
    // run. Keys that were not overridden are written to the base.
    if (Find(section, key)) {
        m_values[Name(section, key)] = std::to_string(value);
        return true;
    }
    return m_base.WriteInt(section, key, value);
}

bool OverlayProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (Find(section, key)) {
        m_values[Name(section, key)] = std::string(value);
        return true;
    }
    return m_base.WriteString(section, key, value);
}

bool OverlayProfile::Contains(std::string_view section, std::string_view key) const
{
    return Find(section, key) || m_base.Contains(section, key);
}
