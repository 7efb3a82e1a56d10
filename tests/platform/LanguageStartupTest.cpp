/*
 * Tests LanguageStartup::Run against a temporary program directory. From the bundles present it
 * chooses a settings location, opens a profile there through the factory it was given, writes
 * default settings, loads the configured module (or one chosen by locale or override) into the
 * module and string table, and shows failures through the interaction. The fixture's Run records
 * each location opened, starts each profile as a copy of preset, and keeps the foreign flag, the
 * application name and the profile handed over afterwards. A test sets preset before Run to stand
 * for stored settings and reads profile afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlatformTestDirs.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/ProfileKeys.h"
#include "platform/LanguageStartup.h"

namespace {

// Expected text of the final stop message when the loaded module lacks string 57344.
const char* kNotLoaded = "Language DLL was not loaded!\n Restart WINDOWS and try again!";

// Runs the start-up choice against one program directory with settings kept
// in memory, one MemProfile per settings location.
class LanguageStartupTest : public ::testing::Test {
protected:
    // TestHome runs before every test; its result also gives the home folder whose Documents
    // folder the default paths use.
    void SetUp() override { TestHome(); }

    bool Run(bool unregister = false, const std::function<void(LanguageStartup&)>& configure = {})
    {
        // The factory is called once for each settings location opened; each call records
        // "key/profileName" and returns a new copy of preset.
        LanguageStartup startup([this](const SettingsLocation& at) {
            opened.push_back(at.key + "/" + at.profileName);
            auto p = std::make_unique<MemProfile>(preset);
            return p;
        });
        if (configure)
            configure(startup);
        bool ok = startup.Run(dir.Dir(), ui, module, strings, unregister);
        foreign = startup.IsForeign();
        appName = startup.AppName();
        // TakeProfile hands over the profile the run opened; the cast holds because the factory
        // only ever creates MemProfile objects.
        if (auto p = startup.TakeProfile())
            profile = static_cast<MemProfile&>(*p);
        return ok;
    }

    ProgramDirFixture dir;
    RecordingInteraction ui;
    LanguageModule module;
    StringTable strings;
    MemProfile preset;
    MemProfile profile;
    std::vector<std::string> opened;
    bool foreign = false;
    std::string appName;
};

} // namespace

TEST_F(LanguageStartupTest, GermanModuleChoosesTheOrvaSettings)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(foreign);
    EXPECT_EQ(opened, std::vector<std::string> { "ORVA/ORVA-qSENTO K11 pt Setup-Programm" });
    EXPECT_EQ(appName, "ORVA qSENTO K11 Petite");
    // Defaults were written before the configured module ("QSNK11_D.DLL") was loaded.
    EXPECT_EQ(profile.GetString(prof::kSecLanguage, prof::kKeyDll), "QSNK11_D.DLL");
    // The lowercase bundle on disk is found for the uppercase stored name.
    EXPECT_EQ(module.Path(), dir.Dir() + "qsnk11_d.rcc");
    ASSERT_NE(strings.Find(21571), nullptr);
}

TEST_F(LanguageStartupTest, UserFoldersDefaultToTheDocumentsFolderAndKeepASetOne)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    // An empty profile: the library and the file dialogs start in the
    // documents folder's "setdaten", never in the (writable) program directory.
    ASSERT_TRUE(Run());
    const std::string documents = (TestHome() + "/Documents/setdaten").toStdString();
    EXPECT_EQ(profile.GetString(prof::kSecLibrary, prof::kKeyDir), documents);
    EXPECT_EQ(profile.GetString(prof::kSecSettings, prof::kKeyLastVisited), documents);

    preset.WriteString(prof::kSecLibrary, prof::kKeyDir, "/srv/bibliothek");
    preset.WriteString(prof::kSecSettings, prof::kKeyLastVisited, "/home/t/setups");
    ASSERT_TRUE(Run());
    EXPECT_EQ(profile.GetString(prof::kSecLibrary, prof::kKeyDir), "/srv/bibliothek");
    EXPECT_EQ(profile.GetString(prof::kSecSettings, prof::kKeyLastVisited), "/home/t/setups");
}

TEST_F(LanguageStartupTest, OtherBrandChoosesTheOemSettings)
{
    // The location is decided by the bundle's content, not its file name: the "_x" bundle copied
    // under the "_d" name still makes the run foreign and opens the other location.
    ASSERT_TRUE(dir.AddModule("qsnk11_x.rcc", "QSNK11_D.RCC"));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(foreign);
    EXPECT_EQ(opened, std::vector<std::string> { "OEM/RA-X K11 pt Setup-Programm" });
    EXPECT_EQ(appName, "RA-X K11 Petite");
}

TEST_F(LanguageStartupTest, FirstModuleDecidesTheSettingsConfiguredOneTheTexts)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    ASSERT_TRUE(dir.AddModule("qsnk11_x.rcc", "qsnk11_x.rcc"));
    preset.WriteString(prof::kSecLanguage, prof::kKeyDll, "QSNK11_X.DLL");
    // The settings location follows the "_d" bundle, while the application name and the texts come
    // from the configured "_x" module.
    ASSERT_TRUE(Run());
    EXPECT_FALSE(foreign);
    EXPECT_EQ(opened, std::vector<std::string> { "ORVA/ORVA-qSENTO K11 pt Setup-Programm" });
    EXPECT_EQ(appName, "RA-X K11 Petite");
    EXPECT_EQ(*strings.Find(57344), "RA-X K11");
}

TEST_F(LanguageStartupTest, MissingModulesAreReportedWithTheirPath)
{
    // With no bundle present, the run stops before any settings location is opened and names the
    // path it looked for.
    ASSERT_FALSE(Run());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Could not find " + dir.Dir() + "qsnk11_d.rcc");
    EXPECT_EQ(ui.Messages()[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(opened.empty());

    ui.Clear();
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    preset.WriteString(prof::kSecLanguage, prof::kKeyDll, "QSNK11_E.DLL");
    // A configured module that is missing is reported by its mapped file name, and the string
    // table stays empty.
    ASSERT_FALSE(Run());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Could not find " + dir.Dir() + "QSNK11_E.rcc");
    EXPECT_EQ(strings.Size(), 0u);
}

TEST_F(LanguageStartupTest, ModuleWithoutTitleStopsTheProgram)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    ASSERT_TRUE(dir.AddFile(std::string(K11_TEST_DATA_DIR) + "/notitle.rcc", "notitle.rcc"));
    preset.WriteString(prof::kSecLanguage, prof::kKeyDll, "NOTITLE.DLL");
    ASSERT_FALSE(Run());
    // A module without string 57344 produces two messages: the missing id first and then the stop
    // message.
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].text, "Unable to load string from stringtable!\nId: 57344");
    EXPECT_EQ(ui.Messages()[1].text, kNotLoaded);
    EXPECT_EQ(ui.Messages()[1].type, MB_OK | MB_ICONSTOP);
}

TEST_F(LanguageStartupTest, UnregisterRunStopsAfterTheSettingsLocation)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_x.rcc", "qsnk11_d.rcc"));
    // An unregister run opens the settings location and loads the module, but writes no defaults.
    ASSERT_TRUE(Run(true));
    EXPECT_TRUE(foreign);
    EXPECT_EQ(opened, std::vector<std::string> { "OEM/RA-X K11 pt Setup-Programm" });
    EXPECT_TRUE(profile.Values().empty()) << "no defaults are written";
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_EQ(*strings.Find(57344), "RA-X K11");
}

TEST_F(LanguageStartupTest, LocaleChoosesTheEnglishModuleTheFirstKeepsTheBrand)
{
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    // A stand-in English module: its title differs, so the texts show which one was loaded.
    ASSERT_TRUE(dir.AddModule("qsnk11_x.rcc", "qsnk11_e.rcc"));
    // The locale picks the "_e" module; the location still follows the "_d" bundle, and the module
    // setting is stored as the "_e" name.
    ASSERT_TRUE(Run(false, [](LanguageStartup& s) { s.SetLocale("en_US.UTF-8"); }));
    EXPECT_FALSE(foreign);
    EXPECT_EQ(opened, std::vector<std::string> { "ORVA/ORVA-qSENTO K11 pt Setup-Programm" });
    EXPECT_EQ(module.Path(), dir.Dir() + "qsnk11_e.rcc");
    EXPECT_EQ(*strings.Find(57344), "RA-X K11");
    EXPECT_EQ(profile.GetString(prof::kSecLanguage, prof::kKeyDll), "QSNK11_E.DLL");

    // A run's own choice (k11ctl --lang) loads its module and leaves the settings as they are.
    preset = profile;
    ASSERT_TRUE(Run(false, [](LanguageStartup& s) {
        s.SetLocale("en_US.UTF-8");
        s.SetModuleOverride("QSNK11_D.DLL");
    }));
    EXPECT_EQ(*strings.Find(57344), "ORVA qSENTO K11");
    // The override loads the "_d" module, while the stored module setting stays at the "_e" name.
    EXPECT_EQ(profile.GetString(prof::kSecLanguage, prof::kKeyDll), "QSNK11_E.DLL");
}
