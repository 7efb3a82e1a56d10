#pragma once

#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "base/StringTable.h"

// Services for model tests: fixed date (12.12.2026), first brand, and every
// numbered text reading "<id>" so messages show which texts they joined.
struct ModelTestEnv {
    MemProfile profile;
    StringTable strings;
    RecordingInteraction ui;
    FakeClock clock;
    CServices services { profile, strings, ui, clock, "/nonexistent/" };

    ModelTestEnv()
    {
        profile.WriteString("Settings", "ShortDate", "dd.MM.yyyy");
        clock.SetNow(1797076800); // 2026-12-12 12:00 UTC
        for (unsigned id = 21300; id < 22200; ++id)
            strings.Set(id, "<" + std::to_string(id) + ">");
        strings.Set(57344, "ORVA qSENTO K11");
    }
};

inline std::string FixturePath(const std::string& name)
{
    return std::string(K11_FIXTURES_DIR) + "/model/" + name;
}
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
