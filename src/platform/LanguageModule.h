#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/ModuleText.h"
#include "base/StringTable.h"

// A language module: a Qt binary resource bundle (".rcc") in the program
// directory holding the string table, the menu, toolbar and accelerator
// descriptions and the pictures. While loaded it is registered under a root
// of its own, so two modules may be loaded side by side.
class LanguageModule {
public:
    LanguageModule();
    ~LanguageModule();
    LanguageModule(const LanguageModule&) = delete;
    LanguageModule& operator=(const LanguageModule&) = delete;

    // The file name for a module name as the settings store it: the extension
    // ("QSNK11_D.DLL") becomes ".rcc"; a name without one gets it appended.
    static std::string ModuleFileName(std::string_view storedName);
    // The entry of dir whose name equals name ignoring letter case (an exact
    // match first); empty when there is none.
    static std::string FindFile(const std::string& dir, const std::string& name);

    // Unloads the current module, then opens programDir + the file name of
    // storedName. Fails for a missing or unreadable bundle, a bundle without a
    // string table, and names with a path separator.
    bool Load(const std::string& programDir, std::string_view storedName);
    void Unload();
    // True when storedName names the module loaded now.
    bool IsLoadedFrom(const std::string& programDir, std::string_view storedName) const;
    bool IsLoaded() const { return m_loaded; }
    // The file looked for by the last Load (for messages), or the loaded file.
    const std::string& Path() const { return m_path; }

    const StringTable& Strings() const { return m_strings; }
    // Replaces the texts of table by the module's.
    void FillStrings(StringTable& table) const;
    const MenuTable& Menus() const { return m_menus; }
    const ToolbarTable& Toolbars() const { return m_toolbars; }
    const AcceleratorTable& Accelerators() const { return m_accelerators; }

    // Resource paths of the pictures, for QPixmap/QIcon; empty when the module
    // has no such picture.
    QString BitmapPath(unsigned id) const;
    QString ButtonPath(unsigned command) const;
    QString IconPath(unsigned id) const;
    // Path of any file in the module, e.g. "images/bmp_305.png".
    QString ResourcePath(const QString& relative) const;

private:
    bool ReadText(const QString& relative, std::string& text) const;
    QString Existing(const QString& relative) const;

    QString m_root;
    QString m_file;
    std::string m_path;
    bool m_loaded = false;
    StringTable m_strings;
    MenuTable m_menus;
    ToolbarTable m_toolbars;
    AcceleratorTable m_accelerators;
};
