// Checks the German language module's sources in lang/de against each other
// and against the text numbers the program's sources use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "MenuMnemonics.h"
#include "base/Brand.h"
#include "base/ModuleText.h"

namespace fs = std::filesystem;

namespace {

// Root of the source tree, taken from the K11_SOURCE_DIR macro.
const fs::path kSource = K11_SOURCE_DIR;
const fs::path kLang = kSource / "lang" / "de";

// Reads the whole file as bytes; a missing file gives an empty string, which then surfaces as
// missing texts in the tests.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GermanModule : ::testing::Test {
    // Parses the four files once for the whole suite. The bad-line counts start at -1, so a parser
    // that never sets its count fails AllFilesParseWithoutBadLines.
    static void SetUpTestSuite()
    {
        ParseStringTable(ReadAll(kLang / "strings.txt"), s_strings, &s_badStrings);
        ParseMenus(ReadAll(kLang / "menus.txt"), s_menus, &s_badMenus);
        ParseToolbars(ReadAll(kLang / "toolbars.txt"), s_toolbars, &s_badToolbars);
        ParseAccelerators(ReadAll(kLang / "accelerators.txt"), s_accelerators, &s_badAccelerators);
    }
    static StringTable s_strings;
    static MenuTable s_menus;
    static ToolbarTable s_toolbars;
    static AcceleratorTable s_accelerators;
    static int s_badStrings, s_badMenus, s_badToolbars, s_badAccelerators;
};
StringTable GermanModule::s_strings;
MenuTable GermanModule::s_menus;
ToolbarTable GermanModule::s_toolbars;
AcceleratorTable GermanModule::s_accelerators;
int GermanModule::s_badStrings = -1;
int GermanModule::s_badMenus = -1;
int GermanModule::s_badToolbars = -1;
int GermanModule::s_badAccelerators = -1;

// Numbers in the text range that are data, not text numbers (file, number).
const std::set<std::pair<std::string, unsigned>> kNotTexts = {
    { "src/core/model/CKonfigParamData.cpp", 21613 }, // default linearization table
};

// Walks nested entries depth first and collects the command number of every Command entry at any
// depth.
void CollectCommands(const std::vector<MenuEntry>& entries, std::set<unsigned>& out)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            out.insert(e.command);
        CollectCommands(e.entries, out);
    }
}

} // namespace

TEST_F(GermanModule, AllFilesParseWithoutBadLines)
{
    EXPECT_EQ(s_badStrings, 0);
    EXPECT_EQ(s_badMenus, 0);
    EXPECT_EQ(s_badToolbars, 0);
    EXPECT_EQ(s_badAccelerators, 0);
}

TEST_F(GermanModule, EveryTextNumberUsedInTheSourcesExists)
{
    // Matches five-digit numbers from 21000 to 22999 standing alone; the loop below narrows this
    // to the text range.
    const std::regex number(R"(\b2[12][0-9]{3}\b)");
    std::vector<std::string> missing;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".ui"))
            continue;
        // Relative path with forward slashes, so it can match the file names in kNotTexts.
        const std::string rel = fs::relative(entry.path(), kSource).generic_string();
        std::istringstream lines(ReadAll(entry.path()));
        std::string line;
        // Line numbers start at 1 so each report entry reads as file:line: number.
        for (int n = 1; std::getline(lines, line); ++n) {
            for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it) {
                unsigned id = static_cast<unsigned>(std::stoul(it->str()));
                // Numbers outside 21217 to 22178 are skipped, as are numbers that have a German
                // text or are listed as data; for example, 21613 in CKonfigParamData.cpp is never
                // reported.
                if (id < 21217 || id > 22178 || s_strings.Find(id) || kNotTexts.count({ rel, id }))
                    continue;
                missing.push_back(rel + ":" + std::to_string(n) + ": " + std::to_string(id));
            }
        }
    }
    std::string report;
    for (const std::string& m : missing)
        report += "\n  " + m;
    // All missing numbers are reported in one failure, one per line.
    EXPECT_TRUE(missing.empty()) << "text numbers without a German text (add them to lang/de/strings.txt):"
                                 << report;
}

TEST_F(GermanModule, FixedTextsAndTitle)
{
    ASSERT_NE(s_strings.Find(IDS_APP_TITLE), nullptr);
    EXPECT_FALSE(IsForeignLanguage(s_strings));
    EXPECT_EQ(*s_strings.Find(100),
        "Fehler bei der OLE-Initialisierung. Überprüfen Sie, ob die "
        "OLE-Bibliotheken in der richtigen Version vorliegen.");
    // These numbers lie outside the program's text range but must still have texts in the module.
    for (unsigned id : { 61440u, 61442u, 61224u })
        EXPECT_NE(s_strings.Find(id), nullptr) << id;
}

TEST_F(GermanModule, FormatTextsHaveTheirPlaceholders)
{
    // Texts the program fills with printf-style arguments.
    const std::pair<unsigned, int> formats[]
        = { { 21333, 1 }, { 21581, 1 }, { 21888, 1 }, { 21889, 1 }, { 22088, 2 } };
    for (auto [id, count] : formats) {
        const std::string* s = s_strings.Find(id);
        ASSERT_NE(s, nullptr) << id;
        int found = 0;
        // Every % must be followed by s; p then skips the pair. For example, 22088 must hold
        // exactly two %s, and a % at the very end fails the bounds check.
        for (std::size_t p = 0; (p = s->find('%', p)) != std::string::npos; p += 2) {
            ASSERT_LT(p + 1, s->size()) << id;
            EXPECT_EQ((*s)[p + 1], 's') << id;
            ++found;
        }
        EXPECT_EQ(found, count) << id;
    }
}

TEST_F(GermanModule, MenuEntriesOfOneLevelHaveDistinctMnemonics)
{
    for (const auto& [id, entries] : s_menus)
        ExpectDistinctMnemonics(entries, "menu " + std::to_string(id));
}

TEST_F(GermanModule, FramesHaveMenusToolbarsAndPictures)
{
    // Frames 1004 and 1003 each need a menu and a toolbar. Every toolbar button with a nonzero
    // command needs a picture cmd_<command>.png and a command in that frame's menu.
    for (unsigned id : { 1004u, 1003u }) {
        ASSERT_TRUE(s_menus.count(id)) << "menu " << id;
        ASSERT_TRUE(s_toolbars.count(id)) << "toolbar " << id;
        std::set<unsigned> menuCommands;
        CollectCommands(s_menus.at(id), menuCommands);
        for (const ToolbarButton& b : s_toolbars.at(id)) {
            if (b.command == 0)
                continue;
            EXPECT_TRUE(fs::exists(kLang / "images" / ("cmd_" + std::to_string(b.command) + ".png")))
                << "picture of toolbar button " << b.command;
            EXPECT_TRUE(menuCommands.count(b.command))
                << "toolbar " << id << " button " << b.command << " has no menu entry";
        }
    }
    // Only frame 1004 is required to have an accelerator table.
    EXPECT_TRUE(s_accelerators.count(1004));
    // Each listed picture must exist as a png under lang/de/images.
    for (const char* image : { "bmp_297", "bmp_298", "bmp_303", "bmp_305", "bmp_306", "bmp_1005", "bmp_1006",
             "bmp_1007", "icon_2", "icon_1004" })
        EXPECT_TRUE(fs::exists(kLang / "images" / (std::string(image) + ".png"))) << image;
}
