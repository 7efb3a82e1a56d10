/*
 * Puts one argument into a message text and builds the refusal text for the first character that
 * has no Windows-1252 form.
 */
#include "model/MessageFormat.h"

#include "base/Cp1252.h"
#include "base/Services.h"

std::string FormatMessageText(std::string_view text, std::string_view arg)
{
    std::string out(text);
    // Only the first "%1" is replaced, and "%s" is looked for only when there is no "%1": "File %1
    // %1" with "a" gives "File a %1".
    std::size_t pos = out.find("%1");
    if (pos == std::string::npos)
        pos = out.find("%s");
    if (pos == std::string::npos)
        return out.empty() ? std::string(arg) : out + " " + std::string(arg);
    out.replace(pos, 2, arg);
    return out;
}

std::string UnstorableCharacterText(const CServices& services, std::string_view text)
{
    std::string c = cp1252::FirstUnstorable(text);
    return c.empty() ? std::string() : FormatMessageText(services.LoadResString(22193), c);
}
