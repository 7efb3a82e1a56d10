/*
 * Tests LanguageModule, which loads a compiled Qt resource bundle (.rcc) named by a stored module
 * name from a program directory and exposes its strings, menus, toolbars, accelerators and picture
 * paths. The tests cover mapping a stored name to a bundle file, case-insensitive file lookup, two
 * modules loaded at once, unloading one, refusing names that leave the program directory, and that
 * every command in a bundle has an identifier in the command list. kBinDir is the build's binary
 * directory, which holds the shipped bundles.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "PlatformTestDirs.h"
#include "app/CommandIds.h"
#include "platform/LanguageModule.h"

namespace {

const std::string kBinDir = std::string(K11_BIN_DIR) + '/';

// Walks the menu tree depth-first: only Command entries add their command, but the children of
// every entry are visited, so commands in submenus are collected as well.
void CollectCommands(const std::vector<MenuEntry>& entries, std::vector<unsigned>& out)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            out.push_back(e.command);
        CollectCommands(e.entries, out);
    }
}

} // namespace

TEST(LanguageModule, EveryMenuToolbarAndAcceleratorCommandHasANamedIdentifier)
{
    LanguageModule module;
    ASSERT_TRUE(module.Load(kBinDir, "QSNK11_D.DLL"));
    std::vector<unsigned> commands;
    for (const auto& [id, entries] : module.Menus())
        CollectCommands(entries, commands);
    for (const auto& [id, buttons] : module.Toolbars())
        for (const ToolbarButton& b : buttons)
            if (b.command != 0)
                commands.push_back(b.command);
    for (const auto& [id, keys] : module.Accelerators())
        for (const Accelerator& a : keys)
            commands.push_back(a.command);
    // More than 60 commands shows that menus, toolbars and accelerators were actually found, so
    // the check below is not passed on an empty list.
    EXPECT_GT(commands.size(), 60u);
    for (unsigned c : commands)
        EXPECT_TRUE(cmd::IsKnown(static_cast<int>(c))) << c << " is missing in app/CommandIds.h";
}

TEST(LanguageModule, StoredNameMapsToBundleFile)
{
    struct Case {
        const char* stored;
        const char* file;
    };
    // The text after the last dot is replaced by "rcc", keeping the case of the rest; a name with
    // no dot gets ".rcc" added, and a ".rcc" name stays as it is.
    for (const Case& c : { Case { "QSNK11_D.DLL", "QSNK11_D.rcc" }, Case { "qsnk11_d.dll", "qsnk11_d.rcc" },
             Case { "qsnk11_e", "qsnk11_e.rcc" }, Case { "lang.v2.dll", "lang.v2.rcc" },
             Case { "qsnk11_d.rcc", "qsnk11_d.rcc" } })
        EXPECT_EQ(LanguageModule::ModuleFileName(c.stored), c.file) << c.stored;
}

TEST(LanguageModule, LookupIgnoresLetterCase)
{
    ProgramDirFixture dir;
    // The bundle is copied under a mixed-case name, so only a case-insensitive search can find it.
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "QsNk11_D.RcC"));
    EXPECT_EQ(LanguageModule::FindFile(dir.Dir(), "qsnk11_d.rcc"), "QsNk11_D.RcC");
    EXPECT_EQ(LanguageModule::FindFile(dir.Dir(), "QSNK11_D.rcc"), "QsNk11_D.RcC");
    // A name with no matching file gives an empty string.
    EXPECT_EQ(LanguageModule::FindFile(dir.Dir(), "qsnk11_x.rcc"), "");

    LanguageModule module;
    ASSERT_TRUE(module.Load(dir.Dir(), "QSNK11_D.DLL"));
    // Path holds the name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(module.Path(), dir.Dir() + "QsNk11_D.RcC");
}

TEST(LanguageModule, GermanModuleDeliversTextsMenusAndPictures)
{
    LanguageModule module;
    ASSERT_TRUE(module.Load(kBinDir, "QSNK11_D.DLL"));
    ASSERT_NE(module.Strings().Find(57344), nullptr);
    EXPECT_NE(module.Strings().Find(57344)->find("ORVA"), std::string::npos);
    ASSERT_NE(module.Strings().Find(21617), nullptr);
    EXPECT_NE(module.Strings().Find(21617)->find('\n'), std::string::npos) << "escapes are decoded";
    EXPECT_EQ(*module.Strings().Find(100),
        "Fehler bei der OLE-Initialisierung. \u00DCberpr\u00FCfen Sie, ob die OLE-Bibliotheken in der "
        "richtigen Version vorliegen.");

    for (unsigned id : { 1003u, 1004u }) {
        EXPECT_TRUE(module.Menus().count(id)) << id;
        EXPECT_TRUE(module.Toolbars().count(id)) << id;
    }
    EXPECT_TRUE(module.Accelerators().count(1004));

    // Each of these ids has to give a path that QImage can actually load.
    for (unsigned id : { 305u, 306u, 1005u, 1006u, 1007u, 303u, 297u, 298u }) {
        QString path = module.BitmapPath(id);
        ASSERT_FALSE(path.isEmpty()) << id;
        EXPECT_FALSE(QImage(path).isNull()) << id;
    }
    for (const ToolbarButton& b : module.Toolbars().at(1004)) {
        if (b.command != 0) {
            EXPECT_FALSE(module.ButtonPath(b.command).isEmpty()) << b.command;
        }
    }
    // An id that the bundle does not have gives an empty path.
    EXPECT_TRUE(module.BitmapPath(9999).isEmpty());
}

TEST(LanguageModule, BothBrandsLoadSideBySide)
{
    LanguageModule german;
    LanguageModule other;
    ASSERT_TRUE(german.Load(kBinDir, "qsnk11_d.dll"));
    ASSERT_TRUE(other.Load(kBinDir, "qsnk11_x.dll"));
    EXPECT_EQ(*other.Strings().Find(57344), "RA-X K11");
    EXPECT_NE(*german.Strings().Find(57344), *other.Strings().Find(57344));
    EXPECT_EQ(german.Strings().Size(), other.Strings().Size());
    EXPECT_FALSE(german.BitmapPath(305).isEmpty());
    EXPECT_FALSE(other.BitmapPath(305).isEmpty());

    // Unloading clears this instance's strings and picture paths, while the other loaded module
    // keeps its own.
    other.Unload();
    EXPECT_FALSE(other.IsLoaded());
    EXPECT_EQ(other.Strings().Size(), 0u);
    EXPECT_TRUE(other.BitmapPath(305).isEmpty());
    EXPECT_FALSE(german.BitmapPath(305).isEmpty()) << "unloading one leaves the other";
}

TEST(LanguageModule, RefusesMissingFilesAndNamesOutsideTheProgramDirectory)
{
    ProgramDirFixture dir;
    ASSERT_TRUE(dir.AddModule("qsnk11_d.rcc", "qsnk11_d.rcc"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.Dir() + "sub")));
    QFile broken(QString::fromStdString(dir.Dir() + "broken.rcc"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a resource bundle");
    broken.close();

    LanguageModule module;
    EXPECT_FALSE(module.Load(dir.Dir(), "MISSING.DLL"));
    // Path is set to the mapped file name even when loading fails, so the missing file can be
    // named in a message.
    EXPECT_EQ(module.Path(), dir.Dir() + "MISSING.rcc");
    EXPECT_FALSE(module.Load(dir.Dir(), "broken.dll"));
    EXPECT_FALSE(module.Load(dir.Dir(), ""));
    // The module would exist there, but a module always lies in the program directory.
    EXPECT_FALSE(module.Load(dir.Dir() + "sub/", "../qsnk11_d.dll"));
    EXPECT_FALSE(module.Load(kBinDir, dir.Dir() + "qsnk11_d.dll"));
    EXPECT_FALSE(module.IsLoaded());
    // After all these failures the same instance still loads a valid module, so failed loads leave
    // nothing that blocks a later one.
    EXPECT_TRUE(module.Load(dir.Dir(), "qsnk11_d.dll"));
}

TEST(LanguageModule, EnglishModuleHasItsOwnTextsAndTheGermanPictures)
{
    LanguageModule german;
    LanguageModule english;
    ASSERT_TRUE(german.Load(kBinDir, "QSNK11_D.DLL"));
    ASSERT_TRUE(english.Load(kBinDir, "QSNK11_E.DLL"));
    // Both modules give the same title and the same number of strings, while the text of id 23601
    // is English.
    EXPECT_EQ(*english.Strings().Find(57344), *german.Strings().Find(57344));
    EXPECT_EQ(english.Strings().Size(), german.Strings().Size());
    EXPECT_EQ(*english.Strings().Find(23601), "Cancel");
    ASSERT_FALSE(english.Menus().at(1004).empty());
    EXPECT_EQ(english.Menus().at(1004).front().text, "&File");

    auto commands = [](const LanguageModule& m) {
        std::vector<unsigned> out;
        for (const auto& [id, buttons] : m.Toolbars())
            for (const ToolbarButton& b : buttons)
                out.push_back(id * 100000 + b.command);
        for (const auto& [id, keys] : m.Accelerators())
            for (const Accelerator& a : keys)
                out.push_back(id * 100000 + a.command);
        return out;
    };
    EXPECT_EQ(commands(english), commands(german));
    for (unsigned id : { 305u, 306u, 303u, 1005u }) {
        EXPECT_FALSE(QImage(english.BitmapPath(id)).isNull()) << id;
    }
    for (const ToolbarButton& b : english.Toolbars().at(1003)) {
        if (b.command != 0) {
            EXPECT_FALSE(QImage(english.ButtonPath(b.command)).isNull()) << b.command;
        }
    }
}
