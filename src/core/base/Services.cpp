/*
 * Looks up numbered texts in the string table and reports a missing one through the Interaction
 * service.
 */
#include "base/Services.h"

std::string CServices::LoadResString(unsigned id) const
{
    if (const std::string* s = strings.Find(id))
        return *s;
    ui.MessageBox("Unable to load string from stringtable!\nId: " + std::to_string(id), MB_OK | MB_ICONSTOP);
    return {};
}
