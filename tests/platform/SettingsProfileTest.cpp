/*
 * Checks SettingsProfile round trips through its file below the config folder, that unchanged
 * writes leave the file alone, defaults, separation of profiles, and the program and documents
 * folders. TestHome must run before any settings object exists, so HOME and the XDG variables
 * already point into the temporary home. Each fixture test first deletes the profile under kKey,
 * so values left by an earlier test cannot leak in. A block scope ends one profile object before a
 * new one is made, so the second object has to read what the first one synced.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "PlatformTestDirs.h"
#include "base/Installation.h"
#include "platform/ProgramDir.h"
#include "platform/SettingsProfile.h"

namespace {

// The key becomes the folder and the name becomes the file: <config>/ORVA/<name>.conf, as the
// first test expects.
const char* kKey = "ORVA";
const char* kName = "ORVA-qSENTO K11 pt Setup-Programm";

class SettingsProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestHome();
        // DeleteTree runs before the test, not after it, so a failed test leaves its file behind
        // for inspection while the next one still starts empty.
        SettingsProfile(kKey, kName).DeleteTree();
    }
};

} // namespace

TEST_F(SettingsProfileTest, ValuesSurviveInTheUsersConfigFolder)
{
    {
        SettingsProfile p(kKey, kName);
        EXPECT_EQ(p.FileName(), (TestHome() + "/config/ORVA/" + kName + ".conf").toStdString());
        EXPECT_TRUE(p.WriteInt("Setup-Protokoll", "COM", -1));
        // A value with commas has to come back as the same single string, not split into a list.
        EXPECT_TRUE(p.WriteString("Settings", "WindowPos", "2,3,-1,-1,-8,-8,10,20,810,620"));
        EXPECT_TRUE(p.WriteString("Settings", "LastVisited", "/home/t\u00E4st/setdaten"));
        // An empty string is still stored: Contains is true and the default "x" is not used when
        // it is read.
        EXPECT_TRUE(p.WriteString("Zugriff", "Passwort", ""));
        EXPECT_TRUE(p.Sync());
    }
    SettingsProfile p(kKey, kName);
    EXPECT_EQ(p.GetInt("Setup-Protokoll", "COM", -2), -1);
    EXPECT_EQ(p.GetString("Settings", "WindowPos"), "2,3,-1,-1,-8,-8,10,20,810,620");
    EXPECT_EQ(p.GetString("Settings", "LastVisited"), "/home/t\u00E4st/setdaten");
    EXPECT_TRUE(p.Contains("Zugriff", "Passwort"));
    EXPECT_EQ(p.GetString("Zugriff", "Passwort", "x"), "");

    QFile f(QString::fromStdString(p.FileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    // Each section argument appears as a group header in the file.
    EXPECT_TRUE(text.contains("[Setup-Protokoll]")) << "sections are groups";
    EXPECT_TRUE(text.contains("[Zugriff]"));
}

TEST_F(SettingsProfileTest, WritingWhatIsStoredLeavesTheFileAlone)
{
    // QSettings replaces its file when it writes: a new inode tells a write.
    auto inode = [](const std::string& path) {
        struct stat st { };
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    std::string file;
    {
        SettingsProfile p(kKey, kName);
        file = p.FileName();
        ASSERT_TRUE(p.WriteInt("Settings", "UNDO", 5));
        ASSERT_TRUE(p.WriteString("Zugriff", "Passwort", ""));
        ASSERT_TRUE(p.WriteString("Settings", "LastVisited", "/home/a,b"));
        ASSERT_TRUE(p.Sync());
    }
    const ino_t written = inode(file);
    ASSERT_NE(written, ino_t(0));
    {
        // A later run reads them from the file and writes the same values.
        SettingsProfile p(kKey, kName);
        EXPECT_TRUE(p.WriteInt("Settings", "UNDO", 5));
        EXPECT_TRUE(p.WriteString("Zugriff", "Passwort", ""));
        EXPECT_TRUE(p.WriteString("Settings", "LastVisited", "/home/a,b"));
        EXPECT_TRUE(p.Sync());
    }
    // Same inode: writing values equal to the stored ones did not rewrite the file.
    EXPECT_EQ(inode(file), written);
    {
        SettingsProfile p(kKey, kName);
        EXPECT_TRUE(p.WriteInt("Settings", "UNDO", 6));
        EXPECT_TRUE(p.WriteString("Zugriff", "Passwort", "x"));
        EXPECT_TRUE(p.Sync());
    }
    // A changed value forces a rewrite; LastVisited, which was not written this time, must survive
    // it.
    EXPECT_NE(inode(file), written);
    SettingsProfile p(kKey, kName);
    EXPECT_EQ(p.GetInt("Settings", "UNDO", 0), 6);
    EXPECT_EQ(p.GetString("Zugriff", "Passwort"), "x");
    EXPECT_EQ(p.GetString("Settings", "LastVisited"), "/home/a,b");
}

TEST_F(SettingsProfileTest, MissingAndUnreadableValuesGiveTheDefault)
{
    SettingsProfile p(kKey, kName);
    EXPECT_EQ(p.GetInt("Settings", "UNDO", -1), -1);
    EXPECT_EQ(p.GetString("Settings", "ShortDate", "dd.MM.yy"), "dd.MM.yy");
    EXPECT_FALSE(p.Contains("Settings", "UNDO"));
    // A non-numeric text under an integer key gives the default 10.
    p.WriteString("Settings", "UNDO", "zehn");
    EXPECT_EQ(p.GetInt("Settings", "UNDO", 10), 10);
    // A leading blank does not stop the number from being read: " 12" gives 12.
    p.WriteString("Settings", "UNDO", " 12");
    EXPECT_EQ(p.GetInt("Settings", "UNDO", 10), 12);
    p.WriteInt("Settings", "ShowCmd", 3);
    // An integer written is read back as its decimal text.
    EXPECT_EQ(p.GetString("Settings", "ShowCmd"), "3");
}

TEST_F(SettingsProfileTest, ProfilesAreSeparateAndDeleteTreeRemovesOnlyItsOwn)
{
    SettingsProfile orva(kKey, kName);
    SettingsProfile oem("OEM", "RA-X K11 pt Setup-Programm");
    orva.WriteInt("Settings", "UNDO", 5);
    oem.WriteInt("Settings", "UNDO", 7);
    ASSERT_TRUE(orva.Sync() && oem.Sync());
    EXPECT_EQ(orva.GetInt("Settings", "UNDO", -1), 5);
    EXPECT_EQ(oem.GetInt("Settings", "UNDO", -1), 7);

    // After its own DeleteTree the OEM profile no longer sees its key, while a fresh object for
    // kKey still reads 5.
    EXPECT_TRUE(oem.DeleteTree());
    EXPECT_FALSE(oem.Contains("Settings", "UNDO"));
    EXPECT_EQ(SettingsProfile(kKey, kName).GetInt("Settings", "UNDO", -1), 5);
}

TEST(ProgramDir, IsTheExecutablesFolder)
{
    std::string dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The folder holds the running test binary, so it is where the executable lies and not the
    // current directory.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir + "test_platform")).isExecutable());
}

TEST(ProgramDir, UserFilesGoToTheDocumentsFolder)
{
    // Whether the program directory is writable (the build tree, root) plays
    // no part; nothing is created before first use. The test home is set
    // before the folder is asked for.
    const QString home = TestHome();
    EXPECT_EQ(GetDocumentsDir(), (home + "/Documents/").toStdString());
    // Asking for the documents folder creates nothing inside it.
    EXPECT_FALSE(QFileInfo::exists(home + "/Documents/setdaten"));
}

TEST_F(SettingsProfileTest, InstallationIsAnnouncedInTheSharedList)
{
    SettingsProfile shared(installation::kSettingsKey, installation::kProfileName);
    ASSERT_TRUE(AnnounceInstallation(shared, installation::Identification()));
    ASSERT_TRUE(shared.Sync());
    EXPECT_EQ(shared.FileName(), (TestHome() + "/config/Zuvav_PuT/Zuvav_Internet.conf").toStdString());
    std::string name = installation::ScrambledName(installation::Identification());
    // Only the length of the scrambled name is checked, together with the value 1 stored under it.
    EXPECT_EQ(name.size(), 42u);
    EXPECT_EQ(SettingsProfile(installation::kSettingsKey, installation::kProfileName)
                  .GetInt(installation::kSection, name, 0),
        1);
    // The fixture deletes only the kKey profile, so the shared one is removed here.
    EXPECT_TRUE(shared.DeleteTree());
}
