#pragma once

// The desktop program's start-up, exit and event loop; main() only calls it.
int K11SetupMain(int argc, char** argv);
