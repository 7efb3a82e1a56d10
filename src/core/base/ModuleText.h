#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/StringTable.h"

// Text descriptions inside a language module: the string table and the menus,
// toolbars and accelerator tables, each addressed by its resource number.
// docs/language-module.md describes the formats.

struct MenuEntry {
    enum Kind { Popup, Command, Separator };
    Kind kind = Command;
    unsigned command = 0; // Command only
    std::string text; // Popup and Command; may hold "\t" + shortcut hint
    std::vector<MenuEntry> entries; // Popup only
};

struct ToolbarButton {
    unsigned command = 0; // 0 = separator
};

struct Accelerator {
    std::string keys; // portable key sequence, e.g. "Ctrl+N"
    unsigned command = 0;
};

using MenuTable = std::map<unsigned, std::vector<MenuEntry>>;
using ToolbarTable = std::map<unsigned, std::vector<ToolbarButton>>;
using AcceleratorTable = std::map<unsigned, std::vector<Accelerator>>;

// Decodes \n, \t and \\ in a module text.
std::string UnescapeModuleText(std::string_view text);

// Each parser reads all well-formed lines and counts the others in badLines;
// the result is true when there were none.
bool ParseStringTable(std::string_view text, StringTable& strings, int* badLines = nullptr);
bool ParseMenus(std::string_view text, MenuTable& menus, int* badLines = nullptr);
bool ParseToolbars(std::string_view text, ToolbarTable& toolbars, int* badLines = nullptr);
bool ParseAccelerators(std::string_view text, AcceleratorTable& tables, int* badLines = nullptr);
