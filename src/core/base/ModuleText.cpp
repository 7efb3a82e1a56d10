/*
 * Parses the line-based text formats of a language module into the string table and the menu,
 * toolbar and accelerator maps. All four parsers walk the text with ForEachLine, read numbers
 * through ParseId and report through Finish. The table parsers start a table at each "[id]" header
 * found by ParseHeader and clear any table already under that id, so a later header with the same
 * id replaces the earlier one. Entry lines before any header count as bad.
 */
#include "base/ModuleText.h"

#include <charconv>

namespace {

// Splits text into lines without their line ends; skips blank and comment lines.
template <typename F> void ForEachLine(std::string_view text, F&& f)
{
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further '\n' the rest is the last line; a final '\n' leaves text empty and
        // adds no extra line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Leading blanks stay in the line passed to f, because menus use leading tabs for nesting.
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        f(line);
    }
}

bool ParseId(std::string_view s, unsigned& id)
{
    // More than five characters cannot be an id, since 65535 has five digits.
    if (s.empty() || s.size() > 5)
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // The whole string must be digits: "12a" and a sign fail, and "99999" parses but exceeds
    // 0xFFFF.
    return ec == std::errc() && p == s.data() + s.size() && id <= 0xFFFF;
}

// "[id]" header of a table; true when the line is one and id is valid.
bool ParseHeader(std::string_view line, unsigned& id, bool& isHeader)
{
    // Set even for a malformed header such as "[abc]", so callers can count it as bad instead of
    // reading it as an entry.
    isHeader = !line.empty() && line.front() == '[';
    if (!isHeader)
        return false;
    // Requires at least one character between the brackets, so "[]" fails.
    return line.size() > 2 && line.back() == ']' && ParseId(line.substr(1, line.size() - 2), id);
}

bool Finish(int bad, int* badLines)
{
    if (badLines)
        *badLines = bad;
    return bad == 0;
}

} // namespace

// Unknown escapes and a trailing lone backslash are kept as they are; e.g. the text a\tb becomes
// 'a', a tab and 'b'.
std::string UnescapeModuleText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == 'n' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool ParseStringTable(std::string_view text, StringTable& strings, int* badLines)
{
    int bad = 0;
    ForEachLine(text, [&](std::string_view line) {
        std::size_t tab = line.find('\t');
        unsigned id = 0;
        // Each line is "id<tab>text"; a line without a tab or with a non-numeric id is bad.
        if (tab == std::string_view::npos || !ParseId(line.substr(0, tab), id)) {
            ++bad;
            return;
        }
        // Anything after the first tab is the text, including further tabs.
        strings.Set(id, UnescapeModuleText(line.substr(tab + 1)));
    });
    return Finish(bad, badLines);
}

bool ParseMenus(std::string_view text, MenuTable& menus, int* badLines)
{
    int bad = 0;
    std::vector<MenuEntry>* top = nullptr;
    // Open popups by level: path[d] holds the entries of level d.
    std::vector<std::vector<MenuEntry>*> path;
    ForEachLine(text, [&](std::string_view line) {
        unsigned id = 0;
        bool isHeader = false;
        if (ParseHeader(line, id, isHeader)) {
            // std::map never moves its elements, so top stays valid while other tables are added.
            top = &menus[id];
            top->clear();
            path.assign(1, top);
            return;
        }
        // Counts the leading tabs; a line made only of tabs never gets here, because ForEachLine
        // skips it as blank.
        std::size_t level = line.find_first_not_of('\t');
        // A line may be at most one level deeper than the last open popup: after a level-0 popup,
        // path has two entries, so level 1 is accepted and level 2 is bad.
        if (isHeader || !top || level >= path.size()) {
            ++bad;
            return;
        }
        // Drops the popups deeper than this line. This also removes the pointers into `into`
        // before push_back can move its elements.
        path.resize(level + 1);
        std::string_view body = line.substr(level);
        MenuEntry entry;
        std::size_t tab = body.find('\t');
        if (body == "-") {
            entry.kind = MenuEntry::Separator;
        } else if (tab != std::string_view::npos && ParseId(body.substr(0, tab), entry.command)) {
            entry.kind = MenuEntry::Command;
            entry.text = UnescapeModuleText(body.substr(tab + 1));
        } else if (tab == std::string_view::npos) {
            entry.kind = MenuEntry::Popup;
            entry.text = UnescapeModuleText(body);
        } else {
            ++bad;
            return;
        }
        std::vector<MenuEntry>& into = *path[level];
        into.push_back(std::move(entry));
        // Only a popup opens a new level, at index level + 1.
        if (into.back().kind == MenuEntry::Popup)
            path.push_back(&into.back().entries);
    });
    return Finish(bad, badLines);
}

bool ParseToolbars(std::string_view text, ToolbarTable& toolbars, int* badLines)
{
    int bad = 0;
    std::vector<ToolbarButton>* current = nullptr;
    ForEachLine(text, [&](std::string_view line) {
        unsigned id = 0;
        bool isHeader = false;
        if (ParseHeader(line, id, isHeader)) {
            current = &toolbars[id];
            current->clear();
            return;
        }
        if (isHeader || !current) {
            ++bad;
            return;
        }
        if (line == "-") {
            // Command 0 marks a separator, so a line holding the id 0 is refused below.
            current->push_back({ 0 });
        } else if (ParseId(line, id) && id != 0) {
            current->push_back({ id });
        } else {
            ++bad;
        }
    });
    return Finish(bad, badLines);
}

bool ParseAccelerators(std::string_view text, AcceleratorTable& tables, int* badLines)
{
    int bad = 0;
    std::vector<Accelerator>* current = nullptr;
    ForEachLine(text, [&](std::string_view line) {
        unsigned id = 0;
        bool isHeader = false;
        if (ParseHeader(line, id, isHeader)) {
            current = &tables[id];
            current->clear();
            return;
        }
        // Format is "keys<tab>command"; tab == 0 means empty keys.
        std::size_t tab = line.find('\t');
        if (isHeader || !current || tab == 0 || tab == std::string_view::npos
            || !ParseId(line.substr(tab + 1), id)) {
            ++bad;
            return;
        }
        // The keys text is stored as written, without unescaping or checking.
        current->push_back({ std::string(line.substr(0, tab)), id });
    });
    return Finish(bad, badLines);
}
