/*
 * Adds the command sets of the other parts of the program to the application's command table,
 * giving each a context made of lambdas over the application and its core. The lambdas capture app
 * and core by reference, so they read the active document, the frame and the core's state each
 * time a command runs or updates, not once at registration, and both objects must outlive the
 * table's entries. The file and compare commands take the whole application and register
 * themselves.
 */
#include "app/CommandPlugins.h"

#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/CSetupAppCore.h"
#include "app/CompareCommands.h"
#include "app/FileCommands.h"
#include "model/OrSetup_482_Doc.h"
#include "online/LoopCheckCommand.h"
#include "online/OnlineCommands.h"
#include "ui/CEditCommands.h"
#include "ui/DialogEnv.h"
#include "ui/LibraryCommands.h"
#include "view/ViewCommands.h"

// Each part of the program adds its registration here.
void InstallCommandPlugins(CSetupApp& app)
{
    CSetupAppCore& core = app.Core();
    // The last two callbacks let the edit commands ask whether the core holds no lease on a
    // document and take a lease before changing it.
    CEditCommands::Register(
        app.Commands(), [&app] { return app.ActiveDocument(); }, CDialogEnv { app.Services(), &app.Module() },
        [&app]() -> QWidget* { return app.Frame(); },
        [&core](const OrSetup_482_Doc& doc) { return !core.IsLeased(&doc); },
        [&core](OrSetup_482_Doc& doc) { return core.LeaseDocument(doc); });
    OnlineCommands::Register(app.Commands(), OnlineCommands::Context { app.Services(), core, app.Frame() });
    LoopCheckCommand::Register(app.Commands(),
        { app.Services(), core, [&app]() -> QWidget* { return app.Frame(); },
            [&app] { return app.ActiveDocument(); } });
    // Dereferences the frame's MDI area, so the frame must already exist when this runs.
    ViewCommands::Register(app.Commands(), *app.Frame()->MdiArea(), &app.Module(),
        [&app, &core]() -> std::unique_ptr<CDocLease> {
            OrSetup_482_Doc* doc = app.ActiveDocument();
            // With no active document the view commands get a null lease instead of a failure.
            return doc ? core.LeaseDocument(*doc) : nullptr;
        });
    FileCommands::Register(app);
    CompareCommands::Register(app);
    // Library saving is allowed only for an active document that is not in a transfer, and a save
    // adds the document's path to the recent files only when OnLibrarySave reports success.
    LibraryCommands::Context library { CDialogEnv { app.Services(), &app.Module() },
        [&core] { return core.IsExtendedAccess(); },
        [&app](const std::string& path) { return app.OpenLibraryFile(QString::fromStdString(path)); },
        [&app]() -> QWidget* { return app.Frame(); },
        [&app, &core] {
            const OrSetup_482_Doc* doc = app.ActiveDocument();
            return doc && !core.IsInTransfer(doc);
        },
        [&app] {
            if (OrSetup_482_Doc* doc = app.ActiveDocument(); doc && doc->OnLibrarySave())
                app.AddRecent(QString::fromStdString(doc->GetPathName()));
        } };
    LibraryCommands::Register(app.Commands(), library);
}
