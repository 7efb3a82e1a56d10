#pragma once

#include <map>
#include <string>

#include "base/Profile.h"

// The user's settings with values that hold for this run only (a COM number
// or a device path given on the command line); everything else reads and
// writes the settings underneath.
class OverlayProfile : public Profile {
public:
    explicit OverlayProfile(Profile& base)
        : m_base(base)
    {
    }

    void Override(std::string_view section, std::string_view key, std::string value);

    int GetInt(std::string_view section, std::string_view key, int def) const override;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view def = {}) const override;
    bool WriteInt(std::string_view section, std::string_view key, int value) override;
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) override;
    bool Contains(std::string_view section, std::string_view key) const override;
    bool DeleteTree() override { return m_base.DeleteTree(); }

private:
    const std::string* Find(std::string_view section, std::string_view key) const;

    Profile& m_base;
    std::map<std::string, std::string> m_values;
};
