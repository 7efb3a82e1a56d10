#include "app/CommandPlugins.h"

#include "app/CMainFrame.h"
#include "app/CSetupApp.h"
#include "ui/CEditCommands.h"
#include "ui/DialogEnv.h"

// Each part of the program adds its registration here.
void InstallCommandPlugins(CSetupApp& app)
{
    CEditCommands::Register(
        app.Commands(), [&app] { return app.ActiveDocument(); }, CDialogEnv { app.Services(), &app.Module() },
        [&app]() -> QWidget* { return app.Frame(); });
}
