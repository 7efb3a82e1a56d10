#include "app/CommandPlugins.h"

#include "app/CSetupApp.h"

// Each part adds one line here, e.g. InstallEditCommands(app);
void InstallCommandPlugins(CSetupApp& /*app*/) { }
