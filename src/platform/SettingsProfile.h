#pragma once

#include <QSettings>
#include <memory>

#include "base/Profile.h"

// The user's settings on QSettings: organization = settings key ("ORVA",
// "OEM", ...), application = profile name, one group per section. On Linux
// that is ~/.config/<key>/<profile name>.conf; on Windows the registry key
// HKEY_CURRENT_USER\Software\<key>\<profile name>\<section>. Writing a
// value the store already holds changes nothing, so the file is not written.
class SettingsProfile : public Profile {
public:
    SettingsProfile(const std::string& settingsKey, const std::string& profileName);

    int GetInt(std::string_view section, std::string_view key, int def) const override;
    std::string GetString(
        std::string_view section, std::string_view key, std::string_view def = {}) const override;
    bool WriteInt(std::string_view section, std::string_view key, int value) override;
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) override;
    bool Contains(std::string_view section, std::string_view key) const override;
    bool DeleteTree() override;

    // Writes pending changes to the store; false when that failed.
    bool Sync();
    std::string FileName() const;

private:
    // True when key already has the value text.
    bool Holds(const QString& key, const QString& text) const;

    std::unique_ptr<QSettings> m_settings;
};
