#pragma once

#include <QString>

class CSetupApp;
class CSetupAppCore;
class QWidget;
struct CServices;

// The application's file commands that are not the document's: the file
// prompt shared by File Open, Save As and deleting, and deleting setup files.
namespace FileCommands {

enum : unsigned {
    IDS_DELETE_TITLE = 61224,
    IDS_OPEN_TITLE = 61440,
    IDS_ALL_FILES = 61442,
    IDS_FILE_OPEN_REFUSED = 21574,
    IDS_FILE_OPEN_REFUSED2 = 21575,
    IDS_FILE_OPEN_REFUSED3 = 21576,
    IDS_DELETE_QUESTION = 21577,
    IDS_DELETE_QUESTION2 = 21578,
    IDS_DELETE_QUESTION3 = 21579,
    IDS_DELETE_FAILED = 21580,
};

// The folder the file dialog starts in: "Settings"/"LastVisited" when it
// exists; a missing "setdaten" folder there is created; otherwise the home
// folder.
QString StartFolder(const CServices& services);

// The file dialog of the program: titled with module text titleId (none for
// 0), starting in "Settings"/"LastVisited" with path preselected, filtered to
// setup files and all files. open: an existing file must be chosen; save:
// ".736" is added to a name without extension and replacing a file is
// confirmed. On OK path is the chosen absolute path and its folder becomes
// the last visited one.
bool PromptFileName(CServices& services, QWidget* owner, QString& path, unsigned titleId, bool open);

// Command 32794: prompts for a setup file, refuses one that is open in a
// document, asks, deletes; again until the prompt is cancelled.
void DeleteSetupFiles(CSetupAppCore& core, QWidget* owner);

// Registers 32794.
void Register(CSetupApp& app);

} // namespace FileCommands
