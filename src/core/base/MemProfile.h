/*
 * Declares an in-memory Profile whose entries all live in one map under joined section and key
 * names, with each value held as an int or a string.
 */
#pragma once

#include <map>
#include <string>
#include <variant>

#include "base/Profile.h"

// Profile kept in memory: the settings of tests and of runs without a settings store.
class MemProfile : public Profile {
public:
    using Value = std::variant<int, std::string>;

    int GetInt(std::string_view section, std::string_view key, int def) const override;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view def = {}) const override;
    bool WriteInt(std::string_view section, std::string_view key, int value) override;
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) override;
    bool Contains(std::string_view section, std::string_view key) const override;
    bool DeleteTree() override;

    // Read access to every stored entry under its joined key, without going through the typed
    // reads.
    const std::map<std::string, Value>& Values() const { return m_values; }

private:
    static std::string Path(std::string_view section, std::string_view key);
    // Keyed by Path(section, key); an entry's variant holds whichever kind was last written.
    std::map<std::string, Value> m_values;
};
