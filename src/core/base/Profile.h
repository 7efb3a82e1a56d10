#pragma once

#include <string>
#include <string_view>

// Named values in sections of the user's settings (integers and texts).
// Reads fall back to the given default when the value is missing.
class Profile {
public:
    virtual ~Profile() = default;

    virtual int GetInt(std::string_view section, std::string_view key, int def) const = 0;
    virtual std::string GetString(
        std::string_view section, std::string_view key, std::string_view def = {}) const = 0;
    virtual bool WriteInt(std::string_view section, std::string_view key, int value) = 0;
    virtual bool WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
    // True when the value exists (texts: even when empty).
    virtual bool Contains(std::string_view section, std::string_view key) const = 0;
    // Removes every section of this profile.
    virtual bool DeleteTree() = 0;
};
