#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/ModuleText.h"
#include "base/Services.h"
#include "base/StringTable.h"

// The services bundle of a test: settings in memory, message boxes recorded
// (answers scripted), numbered texts set by the test, and a clock (the fake
// one that advances instantly, or the real one against the simulator).
template <class ClockT> struct BasicTestServices {
    explicit BasicTestServices(std::string programDir = "/nonexistent/")
        : services { profile, strings, ui, clock, std::move(programDir) }
    {
    }
    BasicTestServices(const BasicTestServices&) = delete;
    BasicTestServices& operator=(const BasicTestServices&) = delete;

    // Fake texts: every number from first to last reads as itself between
    // before and after ("<21617>"), so a message shows which texts it joined.
    void FakeTexts(
        unsigned first, unsigned last, const std::string& before = "<", const std::string& after = ">")
    {
        for (unsigned id = first; id <= last; ++id)
            strings.Set(id, before + std::to_string(id) + after);
    }

    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    ClockT clock;
    CServices services;
};

using TestServices = BasicTestServices<FakeClock>;

#ifdef K11_SOURCE_DIR
// The German texts as the language module's source has them.
inline void LoadGermanTexts(StringTable& strings)
{
    std::ifstream in(std::string(K11_SOURCE_DIR) + "/lang/de/strings.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ParseStringTable(text.str(), strings);
}

// The sensors' names and minimum spans as the German module has them.
inline void LoadSensorTexts(StringTable& strings)
{
    StringTable german;
    LoadGermanTexts(german);
    for (unsigned id = 26650; id <= 26699; ++id)
        if (const std::string* s = german.Find(id))
            strings.Set(id, *s);
}
#endif

// The build's program directory, with the generated sensor table and language modules.
inline std::string BuildProgramDir()
{
    return std::string(K11_BIN_DIR) + "/";
}
