#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "platform/LanguageModule.h"

// The German module from the build's program directory with settings in
// memory and a recording Interaction.
struct GuiServices {
    GuiServices()
    {
        loaded = module.Load(std::string(K11_BIN_DIR) + "/", "QSNK11_D.DLL");
        module.FillStrings(strings);
    }

    LanguageModule module;
    bool loaded = false;
    StringTable strings;
    MemProfile profile;
    RecordingInteraction ui;
    FakeClock clock;
    CServices services { profile, strings, ui, clock, std::string(K11_BIN_DIR) + "/" };
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
