#pragma once

class QString;

struct AutomationHooks;

// The desktop program's start-up, exit and event loop; main() only calls it.
// hooks: the automation library's additions (null without it).
int K11SetupMain(int argc, char** argv, const AutomationHooks* hooks = nullptr);

// Qt's own dialogs and buttons in the language of the module: name is the Qt
// translation the module names (package qt6-translations-l10n, e.g.
// "qtbase_de"); empty for none (English). Replaces the one installed before.
void InstallQtTranslations(const QString& name);
