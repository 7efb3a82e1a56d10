/*
 * Runs the three device library commands through a Context of callbacks supplied by the
 * application, and offers the prompt used when a document is saved into the library. Every
 * callback is optional: an empty std::function counts as false or as nothing to do, so a missing
 * extendedAccess or canSave leaves its command disabled. ChooseDirectory writes the library folder
 * and PromptLibrarySave reads it, both under the same profile section and key.
 */
#include "ui/LibraryCommands.h"

#include <QDialog>
#include <QDir>
#include <sys/stat.h>

#include "app/CommandTable.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "model/CDeviceLibrary.h"
#include "ui/CLibraryDirDlg.h"
#include "ui/CLibraryOpenDlg.h"
#include "ui/CLibrarySaveDlg.h"

namespace LibraryCommands {

namespace {

// Null when the application gave no parent callback, so the dialogs are then opened without a
// parent.
QWidget* ParentOf(const Context& context)
{
    return context.parent ? context.parent() : nullptr;
}

// Uses lstat, so a symbolic link counts as an existing name even when it points nowhere.
bool Exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool OpenFromLibrary(const Context& context)
{
    CLibraryOpenDlg dlg(context.env, context.env.Text(IDS_OPEN_CAPTION),
        context.extendedAccess && context.extendedAccess(), ParentOf(context));
    // An accepted dialog with no selected path is treated like Cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.GetSelectedPath().empty())
        return false;
    return context.openLibraryFile && context.openLibraryFile(dlg.GetSelectedPath());
}

bool ChooseDirectory(const CDialogEnv& env, QWidget* parent)
{
    auto& profile = env.services.profile;
    CLibraryDirDlg dlg(
        env, QString::fromStdString(profile.GetString(prof::kSecLibrary, prof::kKeyDir)), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The result is whether the profile write succeeded, not merely that OK was pressed.
    return profile.WriteString(prof::kSecLibrary, prof::kKeyDir, dlg.Directory().toStdString());
}

bool PromptLibrarySave(const CDialogEnv& env, QWidget* parent, std::string& path)
{
    const auto& profile = env.services.profile;
    const std::string dir = profile.GetString(prof::kSecLibrary, prof::kKeyDir);
    // The library folder of a new installation exists only once something is stored in it.
    if (!dir.empty())
        QDir().mkpath(QString::fromStdString(dir));
    CLibrarySaveDlg dlg(env, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    path = dlg.GetProposedPath();
    if (!path.empty() && Exists(path)) {
        // Taken while the dialog was open: the next free name, never this one.
        CDeviceLibrary library(dir, profile.GetString(prof::kSecLibrary, prof::kKeyBaseName));
        int err = 0;
        path = library.ProposePath(err);
    }
    return true;
}

// Each lambda keeps its own copy of context, so the commands still work after the caller's Context
// is gone; save runs only if canSave still holds when the command fires.
void Register(CommandTable& table, const Context& context)
{
    table.Register(kOpenFromLibrary, [context] { OpenFromLibrary(context); });
    table.Register(
        kLibraryDirectory, [context] { ChooseDirectory(context.env, ParentOf(context)); },
        [context](
            CommandState& state) { state.enabled = context.extendedAccess && context.extendedAccess(); });
    table.Register(
        kSaveToLibrary,
        [context] {
            if (context.canSave && context.canSave() && context.save)
                context.save();
        },
        [context](CommandState& state) { state.enabled = context.canSave && context.canSave(); });
}

} // namespace LibraryCommands
