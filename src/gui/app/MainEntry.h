#pragma once

struct AutomationHooks;

// The desktop program's start-up, exit and event loop; main() only calls it.
// hooks: the automation library's additions (null without it).
int K11SetupMain(int argc, char** argv, const AutomationHooks* hooks = nullptr);
