#include "app/CommandPlugins.h"

#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "app/CSetupAppCore.h"
#include "online/OnlineCommands.h"
#include "ui/CEditCommands.h"
#include "ui/DialogEnv.h"
#include "view/ViewCommands.h"

// Each part of the program adds its registration here.
void InstallCommandPlugins(CSetupApp& app)
{
    CSetupAppCore& core = app.Core();
    CEditCommands::Register(
        app.Commands(), [&app] { return app.ActiveDocument(); }, CDialogEnv { app.Services(), &app.Module() },
        [&app]() -> QWidget* { return app.Frame(); },
        [&core](const OrSetup_482_Doc& doc) { return !core.IsInTransfer(&doc); });
    OnlineCommands::Register(app.Commands(),
        OnlineCommands::Context { app.Services(), core.Connection(),
            [&core] { return core.IsExtendedAccess(); }, [&core] { return core.IsBusy(); }, app.Frame() });
    ViewCommands::Register(app.Commands(), *app.Frame()->MdiArea(), &app.Module());
}
