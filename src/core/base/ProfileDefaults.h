#pragma once

#include <string>

#include "base/Profile.h"

// Writes the settings the program needs at start-up where they are missing.
// A text is written when it is empty, an integer when it holds its sentinel
// (the sentinel is also its read default). dataDir ends with '/' and is where
// the device library folder "setdaten" is proposed (the user's documents
// folder); a folder the settings already name is kept.
bool InitProfileDefaults(Profile& profile, const std::string& dataDir);
