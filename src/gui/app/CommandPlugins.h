#pragma once

class CSetupApp;

// Lets the other parts of the desktop program register their commands in the
// main frame's command table (edit dialogs, online windows, printing, the
// device library). Called once at start-up after the shell's own commands.
void InstallCommandPlugins(CSetupApp& app);
