#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Brand.h"
#include "base/Interaction.h"
#include "base/Profile.h"
#include "base/StringTable.h"
#include "platform/LanguageModule.h"

// The start-up choice of language module and settings location:
// 1. load "qsnk11_d" from the program directory; its title decides the brand
//    and so the settings location ("ORVA" or "OEM");
// 2. unless unregistering: settle the language (app/LanguageChoice: the locale
//    decides where the settings name none yet), write the missing default
//    settings, then replace the module by the one named in
//    "Landessprache"/"DLL" (or the run's own choice) and check its title.
// Every failure is shown through Interaction and ends with false; the program
// then stops.
class LanguageStartup {
public:
    using ProfileFactory = std::function<std::unique_ptr<Profile>(const SettingsLocation&)>;

    // makeProfile opens the settings at a location; by default a SettingsProfile.
    explicit LanguageStartup(ProfileFactory makeProfile = {});

    bool Run(const std::string& programDir, Interaction& ui, LanguageModule& module, StringTable& strings,
        bool unregister = false);

    // The locale that decides where the settings name no language yet; by
    // default the environment's (LanguageChoice::LocaleFromEnvironment).
    void SetLocale(std::string locale)
    {
        m_locale = std::move(locale);
        m_localeSet = true;
    }
    // A module name for this run only, in place of the settings' choice.
    void SetModuleOverride(std::string storedName) { m_override = std::move(storedName); }

    bool IsForeign() const { return m_foreign; }
    const SettingsLocation& Location() const { return m_location; }
    // The module's title + " Petite"; empty after an unregister run.
    const std::string& AppName() const { return m_appName; }
    // The settings opened at Location(); the caller takes it over.
    std::unique_ptr<Profile> TakeProfile() { return std::move(m_profile); }
    Profile* GetProfile() const { return m_profile.get(); }

private:
    ProfileFactory m_makeProfile;
    std::string m_locale;
    bool m_localeSet = false;
    std::string m_override;
    bool m_foreign = false;
    SettingsLocation m_location;
    std::string m_appName;
    std::unique_ptr<Profile> m_profile;
};
