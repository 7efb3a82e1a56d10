/*
 * Turns the command-line arguments into start options: a leading '-' or '/' is stripped and the
 * rest upper-cased to match the four switches, the first other non-empty argument becomes the
 * file, and both register switches together clear each other.
 */
#include "app/CStartOptions.h"

#include <algorithm>
#include <cctype>

namespace {

// The switch name without its '-' or '/', upper case; empty for any other argument.
std::string SwitchName(const std::string& arg)
{
    // A lone "-" or "/" gives an empty name, so Parse can take it as the file.
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
        return {};
    std::string name = arg.substr(1);
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

} // namespace

CStartOptions CStartOptions::Parse(const std::vector<std::string>& args)
{
    CStartOptions o;
    for (const std::string& arg : args) {
        const std::string name = SwitchName(arg);
        // An unknown switch such as "/x" is not skipped: it becomes the file if none was taken
        // yet.
        if (name == "REGSERVER")
            o.regServer = true;
        else if (name == "UNREGSERVER")
            o.unregServer = true;
        else if (name == "AUTOMATION" || name == "EMBEDDING")
            o.automated = true;
        else if (o.file.empty() && !arg.empty())
            o.file = arg;
    }
    if (o.regServer && o.unregServer)
        o.regServer = o.unregServer = false;
    return o;
}
