#pragma once

#include <string>
#include <vector>

#include "TestServices.h"

// Services for model tests: fixed date (12.12.2026), first brand, and every
// numbered text reading "<id>" so messages show which texts they joined;
// the sensors' names and the file messages 26770..26781 as the German
// module has them.
struct ModelTestEnv : TestServices {
    ModelTestEnv()
    {
        profile.WriteString("Settings", "ShortDate", "dd.MM.yyyy");
        clock.SetNow(1797076800); // 2026-12-12 12:00 UTC
        FakeTexts(21300, 22199);
        LoadSensorTexts(strings);
        strings.Set(57344, "ORVA qSENTO K11");
        // File messages read as the German module has them.
        StringTable german;
        LoadGermanTexts(german);
        for (unsigned id = 26770; id <= 26781; ++id)
            if (const std::string* text = german.Find(id))
                strings.Set(id, *text);
    }
};

inline std::string FixturePath(const std::string& name)
{
    return std::string(K11_FIXTURES_DIR) + "/model/" + name;
}
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
