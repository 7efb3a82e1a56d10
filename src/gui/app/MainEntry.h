#pragma once

struct AutomationHooks;

// The desktop program's start-up, exit and event loop; main() only calls it.
// hooks: the automation library's additions (null without it).
int K11SetupMain(int argc, char** argv, const AutomationHooks* hooks = nullptr);

// Qt's own dialogs and buttons in German, as the language module (Qt's
// translation of the system, package qt6-translations-l10n).
void InstallQtTranslations();
