#pragma once

#include <functional>
#include <string>

#include "ui/DialogEnv.h"

class CommandTable;
class QWidget;

// The device library commands: open a setup from the library (32815), choose
// the library folder (773, extended access) and store the active document in
// the library (32816).
namespace LibraryCommands {

enum : unsigned {
    kOpenFromLibrary = 32815,
    kLibraryDirectory = 773,
    kSaveToLibrary = 32816,
    IDS_OPEN_CAPTION = 21572,
};

// What the commands need from the application.
struct Context {
    CDialogEnv env;
    std::function<bool()> extendedAccess;
    // Opens a library file alone (modified documents offered for saving
    // first, then all closed); false when cancelled or not opened.
    std::function<bool(const std::string&)> openLibraryFile;
    std::function<QWidget*()> parent;
    // Whether 32816 is enabled, and the active document's library save.
    std::function<bool()> canSave;
    std::function<void()> save;
};

// The open dialog (caption 21572); on OK with a file chosen, openLibraryFile.
bool OpenFromLibrary(const Context& context);
// The folder dialog; on OK its folder becomes "Geraete_Bibliothek"/"DIR".
bool ChooseDirectory(const CDialogEnv& env, QWidget* parent);

// The library save dialog for a document without a writable file: false
// when cancelled; otherwise path is the proposed free name (empty when none
// is free). A missing library folder is created first, and a name taken
// since the proposal is never returned.
bool PromptLibrarySave(const CDialogEnv& env, QWidget* parent, std::string& path);

// Registers 32815, 773 and 32816 with their enable rules.
void Register(CommandTable& table, const Context& context);

} // namespace LibraryCommands
