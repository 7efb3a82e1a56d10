#pragma once

#include <string>

#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/Profile.h"
#include "base/StringTable.h"

// The application-wide services the core works with. The application (or a
// tool, or a test) owns them and hands this bundle to the objects that need them.
struct CServices {
    Profile& profile;
    StringTable& strings;
    Interaction& ui;
    Clock& clock;
    // Program directory, ending with '/': sensor table and language modules lie here.
    std::string programDir;

    // A numbered text; a missing one shows the loader's message and yields "".
    std::string LoadResString(unsigned id) const;
};
