/*
 * Picks the language module and the settings at start-up. Run loads the first module, decides from
 * its strings whether the language is foreign and where the settings live, then opens the profile
 * through the factory. An unregister run stops there. Otherwise it settles the language and writes
 * default settings. It then loads the configured or override module unless that file is already
 * loaded, and requires a non-empty application title.
 */
#include "platform/LanguageStartup.h"

#include "app/LanguageChoice.h"
#include "base/ProfileDefaults.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "platform/ProgramDir.h"
#include "platform/SettingsProfile.h"
#include "platform/SystemClock.h"

namespace {

constexpr const char* kFirstModule = "qsnk11_d.dll";
constexpr const char* kNotLoaded = "Language DLL was not loaded!\n Restart WINDOWS and try again!";

} // namespace

LanguageStartup::LanguageStartup(ProfileFactory makeProfile)
    : m_makeProfile(std::move(makeProfile))
{
    if (!m_makeProfile)
        m_makeProfile = [](const SettingsLocation& at) {
            return std::make_unique<SettingsProfile>(at.key, at.profileName);
        };
}

bool LanguageStartup::Run(const std::string& programDir, Interaction& ui, LanguageModule& module,
    StringTable& strings, bool unregister)
{
    if (!module.Load(programDir, kFirstModule)) {
        ui.AppMessageBox("Could not find " + module.Path(), MB_OK | MB_ICONSTOP);
        return false;
    }
    module.FillStrings(strings);
    // This is decided from the first module's strings, before the configured module replaces them.
    m_foreign = IsForeignLanguage(strings);
    m_location = ChooseSettingsLocation(m_foreign);
    m_profile = m_makeProfile(m_location);
    // The profile is open, but AppName stays empty.
    if (unregister)
        return true;

    const bool englishInstalled
        = !LanguageModule::FindFile(programDir, LanguageModule::ModuleFileName(LanguageChoice::kEnglish.dll))
               .empty();
    // A locale passed to SetLocale is used even when it is empty.
    LanguageChoice::Settle(
        *m_profile, m_localeSet ? m_locale : LanguageChoice::LocaleFromEnvironment(), englishInstalled);
    InitProfileDefaults(*m_profile, GetDocumentsDir());

    // The configured module; not read again when it is the first one.
    std::string name
        = m_override.empty() ? m_profile->GetString(prof::kSecLanguage, prof::kKeyDll) : m_override;
    // Skips reloading when the configured name resolves to the file already loaded.
    if (!module.IsLoadedFrom(programDir, name)) {
        if (!module.Load(programDir, name)) {
            // Cleared so the caller does not keep the first module's texts after the failure.
            strings.Clear();
            ui.AppMessageBox("Could not find " + module.Path(), MB_OK | MB_ICONSTOP);
            return false;
        }
        module.FillStrings(strings);
    }

    SystemClock clock;
    CServices services { *m_profile, strings, ui, clock, programDir };
    std::string title = services.LoadResString(IDS_APP_TITLE);
    if (title.empty()) {
        ui.AppMessageBox(kNotLoaded, MB_OK | MB_ICONSTOP);
        return false;
    }
    m_appName = title + " Petite";
    return true;
}
