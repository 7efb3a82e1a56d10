/*
 * Builds the user-facing texts about serial port problems from language-module strings, filling
 * their placeholders with port, user and group names, adapter descriptions and process lists.
 * Fault branches on the kind of PortFault, and NoAnswer covers a port that opened but got no
 * reply. Both name the processes holding the port through HolderList and add ServiceRemedy's text
 * for recognised services. Every text passes through Fill for substitution.
 */
#include "comm/PortFaultText.h"

#include "base/Services.h"
#include "base/SystemError.h"

namespace {

enum : unsigned {
    IDS_REASON = 22192,
    IDS_MISSING = 24600,
    IDS_PRESENT = 24601,
    IDS_NONE_PRESENT = 24602,
    IDS_NO_PERMISSION = 24603,
    IDS_NOT_IN_GROUP = 24604,
    IDS_JOIN_GROUP = 24605,
    IDS_LOGIN_AGAIN = 24606,
    IDS_OWNER_ONLY = 24607,
    IDS_BUSY = 24608,
    IDS_USED_BY = 24609,
    IDS_USED_BY_UNKNOWN = 24610,
    IDS_MODEMMANAGER = 24611,
    IDS_BRLTTY = 24612,
    IDS_HOLDER = 24613,
    IDS_NO_ANSWER = 24614,
    IDS_NO_ANSWER_HINTS = 24615,
    IDS_CANNOT_OPEN = 24617,
    IDS_ALSO_OPEN = 24618,
};

} // namespace

namespace PortText {

// Scans once from left to right and appends each argument to out without rescanning it. %s takes
// the next unused argument in order, while %1 to %9 pick by index regardless of %s. A placeholder
// with no matching argument stays literal. Example: "%1 or %s%s" with {"a","b"} gives "a or ab",
// and "%3" with two arguments stays "%3".
std::string Fill(const std::string& text, const std::vector<std::string>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // c is the following character, or NUL at the end, so a trailing '%' is copied as it is.
        const char c = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && c == 's' && next < args.size()) {
            out += args[next++];
            // Skips the placeholder's letter or digit, which has already been consumed.
            ++i;
        } else if (text[i] == '%' && c >= '1' && c <= '9'
            && static_cast<std::size_t>(c - '1') < args.size()) {
            out += args[static_cast<std::size_t>(c - '1')];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string HolderList(const CServices& services, const std::vector<PortHolder>& holders)
{
    std::string out;
    // Entries are joined with ", ", and a holder without a name shows "?" next to its pid. An
    // empty list gives an empty string.
    for (const PortHolder& h : holders)
        out += (out.empty() ? "" : ", ")
            + Fill(
                services.LoadResString(IDS_HOLDER), { h.name.empty() ? "?" : h.name, std::to_string(h.pid) });
    return out;
}

std::string ServiceRemedy(const CServices& services, const std::string& name)
{
    // ModemManager must match exactly, but brltty matches by prefix, so any process whose name
    // starts with "brltty" gets that remedy.
    if (name == "ModemManager")
        return services.LoadResString(IDS_MODEMMANAGER);
    if (name.rfind("brltty", 0) == 0)
        return services.LoadResString(IDS_BRLTTY);
    return {};
}

std::string AdapterName(const SerialAdapter& a)
{
    // Joins the known parts with single spaces and puts the serial in parentheses. Example: no
    // vendor, model "X", serial "1" gives "X (1)".
    std::string name = a.vendor;
    if (!a.model.empty())
        name += (name.empty() ? "" : " ") + a.model;
    if (!a.serial.empty())
        name += (name.empty() ? "" : " ") + ("(" + a.serial + ")");
    return name.empty() ? a.device : name;
}

std::string Fault(const CServices& s, const std::string& port, const PortFault& f)
{
    std::string text;
    // kNone yields an empty text.
    switch (f.kind) {
    case PortFault::Kind::kNone:
        break;
    case PortFault::Kind::kMissing:
        text = Fill(s.LoadResString(IDS_MISSING), { port });
        if (f.present.empty()) {
            text += "\n" + s.LoadResString(IDS_NONE_PRESENT);
        } else {
            text += "\n" + s.LoadResString(IDS_PRESENT);
            // A name is added only when the vendor or model is known; a serial alone does not add
            // one. The stable path goes on its own indented line.
            for (const SerialAdapter& a : f.present) {
                text += "\n  " + a.device;
                if (!a.vendor.empty() || !a.model.empty())
                    text += " - " + AdapterName(a);
                if (!a.stablePath.empty())
                    text += "\n    " + a.stablePath;
            }
        }
        break;
    case PortFault::Kind::kNoPermission:
        text = Fill(s.LoadResString(IDS_NO_PERMISSION), { port });
        // Checked in order: unknown group gives the system's reason; a group without access means
        // only the owner may use the port; an existing member must log in again; otherwise the
        // user is not in the group, followed by how to join it.
        if (f.group.empty())
            text += "\n" + s.LoadResString(IDS_REASON) + SystemErrorText(s, f.error);
        else if (!f.groupMayUse)
            text += "\n" + Fill(s.LoadResString(IDS_OWNER_ONLY), { f.owner });
        else if (f.memberAfterLogin)
            text += "\n" + Fill(s.LoadResString(IDS_LOGIN_AGAIN), { f.user, f.group });
        else
            text += "\n" + Fill(s.LoadResString(IDS_NOT_IN_GROUP), { f.group, f.user }) + "\n"
                + Fill(s.LoadResString(IDS_JOIN_GROUP), { f.group, f.user });
        break;
    case PortFault::Kind::kBusy:
        text = Fill(s.LoadResString(IDS_BUSY), { port }) + "\n";
        if (f.holders.empty()) {
            text += s.LoadResString(IDS_USED_BY_UNKNOWN);
        } else {
            text += Fill(s.LoadResString(IDS_USED_BY), { HolderList(s, f.holders) });
            // Adds one remedy line per recognised holder, so two holders with the same known name
            // give the remedy twice.
            for (const PortHolder& h : f.holders)
                if (std::string remedy = ServiceRemedy(s, h.name); !remedy.empty())
                    text += "\n" + remedy;
        }
        break;
    case PortFault::Kind::kOther:
        text = Fill(s.LoadResString(IDS_CANNOT_OPEN), { port }) + "\n" + s.LoadResString(IDS_REASON)
            + SystemErrorText(s, f.error);
        break;
    }
    return text;
}

std::string NoAnswer(const CServices& s, const std::string& port, const std::vector<PortHolder>& others)
{
    std::string text
        = Fill(s.LoadResString(IDS_NO_ANSWER), { port }) + "\n" + s.LoadResString(IDS_NO_ANSWER_HINTS);
    // Only holders with a known remedy are mentioned; when there are none, nothing is added beyond
    // the hints.
    std::vector<PortHolder> services;
    for (const PortHolder& h : others)
        if (!ServiceRemedy(s, h.name).empty())
            services.push_back(h);
    if (!services.empty()) {
        text += "\n" + Fill(s.LoadResString(IDS_ALSO_OPEN), { HolderList(s, services) });
        for (const PortHolder& h : services)
            text += "\n" + ServiceRemedy(s, h.name);
    }
    return text;
}

} // namespace PortText
