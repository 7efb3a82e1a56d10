// Feeds arbitrary bytes to the setup file reader. A file that loads must save
// and load again to the same bytes.
#include <cstdlib>
#include <vector>

#include "base/Clock.h"
#include "base/Interaction.h"
#include "base/MemProfile.h"
#include "base/Services.h"
#include "base/StringTable.h"
#include "model/CArchive.h"
#include "model/OrSetup_482_Doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemProfile profile;
    profile.WriteString("Settings", "ShortDate", "dd.MM.yyyy");
    StringTable strings;
    strings.Set(57344, "ORVA qSENTO K11");
    RecordingInteraction ui;
    FakeClock clock;
    CServices services { profile, strings, ui, clock, "/nonexistent/" };

    OrSetup_482_Doc doc(services);
    try {
        doc.LoadFromBytes(std::vector<uint8_t>(data, data + size));
    } catch (const CArchiveException&) {
        return 0;
    }
    std::vector<uint8_t> saved = doc.SaveToBytes();
    OrSetup_482_Doc again(services);
    try {
        again.LoadFromBytes(saved);
    } catch (const CArchiveException&) {
        std::abort();
    }
    if (again.SaveToBytes() != saved)
        std::abort();
    return 0;
}
