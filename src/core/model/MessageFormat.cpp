#include "model/MessageFormat.h"

std::string FormatMessageText(std::string_view text, std::string_view arg)
{
    std::string out(text);
    std::size_t pos = out.find("%1");
    if (pos == std::string::npos)
        pos = out.find("%s");
    if (pos == std::string::npos)
        return out.empty() ? std::string(arg) : out + " " + std::string(arg);
    out.replace(pos, 2, arg);
    return out;
}
