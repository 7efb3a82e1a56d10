// Checks that the English module in lang/en matches the German one in lang/de:
// the same text numbers, and per text whatever the program builds on (format
// placeholders, the tabs and blanks it joins with, access keys), and menus
// with the same commands in the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "MenuMnemonics.h"
#include "base/Brand.h"
#include "base/ModuleText.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLang = fs::path(K11_SOURCE_DIR) / "lang";

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Module {
    StringTable strings;
    MenuTable menus;
    int badStrings = -1;
    int badMenus = -1;

    explicit Module(const char* language)
    {
        ParseStringTable(ReadAll(kLang / language / "strings.txt"), strings, &badStrings);
        ParseMenus(ReadAll(kLang / language / "menus.txt"), menus, &badMenus);
    }
};

struct LanguageModules : ::testing::Test {
    static void SetUpTestSuite()
    {
        s_german = new Module("de");
        s_english = new Module("en");
    }
    static void TearDownTestSuite()
    {
        delete s_german;
        delete s_english;
    }
    static Module* s_german;
    static Module* s_english;
};
Module* LanguageModules::s_german = nullptr;
Module* LanguageModules::s_english = nullptr;

// printf conversions ("%s", "%d", "%%" ...) and Qt's "%1".."%9", in order.
// A '%' followed by a blank or a letter outside these is plain text ("10 % der Spanne").
std::string Placeholders(const std::string& text)
{
    static const std::regex conversion(R"(%(%|[-+0#]*[0-9]*(\.[0-9]+)?(l|ll|h|z)?[sdiufxXgGc]|[1-9]))");
    std::string out;
    for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
        out += it->str() + ' ';
    return out;
}

std::string LeadingBlanks(const std::string& text)
{
    return text.substr(0, text.find_first_not_of(" \t\n"));
}

std::string TrailingBlanks(const std::string& text)
{
    const std::size_t last = text.find_last_not_of(" \t\n");
    return last == std::string::npos ? text : text.substr(last + 1);
}

std::string Visible(std::string text)
{
    for (auto [from, to] : { std::pair { '\t', "\\t" }, std::pair { '\n', "\\n" } })
        for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += 2)
            text.replace(p, 1, to);
    return "\"" + text + "\"";
}

void CollectCommands(const std::vector<MenuEntry>& entries, std::set<unsigned>& out)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            out.insert(e.command);
        CollectCommands(e.entries, out);
    }
}

// One line per entry: level, kind, command, whether it has an access key and a shortcut hint.
void Outline(const std::vector<MenuEntry>& entries, int level, std::vector<std::string>& out)
{
    for (const MenuEntry& e : entries) {
        std::string line = std::string(static_cast<std::size_t>(level), ' ');
        if (e.kind == MenuEntry::Separator) {
            out.push_back(line + "-");
            continue;
        }
        line += e.kind == MenuEntry::Popup ? "popup" : std::to_string(e.command);
        line += MnemonicOf(e.text).empty() ? "" : " &";
        line += e.text.find('\t') == std::string::npos ? "" : " hint";
        out.push_back(line);
        Outline(e.entries, level + 1, out);
    }
}

} // namespace

TEST_F(LanguageModules, EnglishFilesParseAndKeepTheTitle)
{
    EXPECT_EQ(s_english->badStrings, 0);
    EXPECT_EQ(s_english->badMenus, 0);
    // The brand decision reads the first (German) module; the title stays the same in every language.
    ASSERT_NE(s_english->strings.Find(IDS_APP_TITLE), nullptr);
    EXPECT_EQ(*s_english->strings.Find(IDS_APP_TITLE), *s_german->strings.Find(IDS_APP_TITLE));
    EXPECT_FALSE(IsForeignLanguage(s_english->strings));
}

TEST_F(LanguageModules, BothHoldTheSameTextNumbers)
{
    for (auto [from, to, name] :
        { std::tuple { s_german, s_english, "English" }, std::tuple { s_english, s_german, "German" } }) {
        std::vector<unsigned> missing;
        for (const auto& [id, text] : from->strings.Texts())
            if (!to->strings.Find(id))
                missing.push_back(id);
        std::sort(missing.begin(), missing.end());
        std::string report;
        for (unsigned id : missing)
            report += " " + std::to_string(id);
        EXPECT_TRUE(missing.empty()) << "texts without a " << name << " line:" << report;
    }
}

TEST_F(LanguageModules, TextsKeepWhatTheProgramBuildsOn)
{
    // Command texts are "status bar text\ntool tip": there the line breaks count too.
    std::set<unsigned> commands;
    for (const auto& [id, entries] : s_german->menus)
        CollectCommands(entries, commands);
    for (const auto& [id, german] : s_german->strings.Texts()) {
        const std::string* english = s_english->strings.Find(id);
        if (!english)
            continue; // reported above
        const std::string where = std::to_string(id) + " " + Visible(german) + " / " + Visible(*english);
        EXPECT_EQ(Placeholders(*english), Placeholders(german)) << "placeholders of " << where;
        EXPECT_EQ(LeadingBlanks(*english), LeadingBlanks(german)) << "leading blanks of " << where;
        EXPECT_EQ(TrailingBlanks(*english), TrailingBlanks(german)) << "trailing blanks of " << where;
        EXPECT_EQ(std::count(english->begin(), english->end(), '\t'),
            std::count(german.begin(), german.end(), '\t'))
            << "tabs of " << where;
        EXPECT_EQ(MnemonicOf(*english).empty(), MnemonicOf(german).empty()) << "access key of " << where;
        if (commands.count(id)) {
            EXPECT_EQ(std::count(english->begin(), english->end(), '\n'),
                std::count(german.begin(), german.end(), '\n'))
                << "line breaks of " << where;
        }
    }
}

TEST_F(LanguageModules, MenusHaveTheSameCommandsInTheSamePlaces)
{
    ASSERT_EQ(s_english->menus.size(), s_german->menus.size());
    for (const auto& [id, german] : s_german->menus) {
        ASSERT_TRUE(s_english->menus.count(id)) << "menu " << id;
        std::vector<std::string> de, en;
        Outline(german, 0, de);
        Outline(s_english->menus.at(id), 0, en);
        EXPECT_EQ(en, de) << "menu " << id;
        ExpectDistinctMnemonics(s_english->menus.at(id), "English menu " + std::to_string(id));
    }
}
