/*
 * Works out the state of the COM port the profile selects, without ever opening it, and turns that
 * state into a line of text and into advice. Of resolves the stored COM number to a device path
 * and matches that path against the adapters the system lists. It then decides the state in a
 * fixed order: connected, missing, no permission, then open elsewhere or present, keeping the
 * system's diagnosis where one applies. Text and Advice read only the fields Of filled in.
 */
#include "app/CPortStatus.h"

#include <unistd.h>

#include <cerrno>

#include "app/CPortTable.h"
#include "base/Profile.h"
#include "base/ProfileKeys.h"
#include "base/Services.h"
#include "comm/CComPort.h"
#include "comm/PortFaultText.h"

namespace {
enum : unsigned {
    IDS_AVAILABLE = 23806,
    IDS_NO_PERMISSION = 24643,
    IDS_MISSING = 24644,
    IDS_CONNECTED = 24650,
    IDS_PLUGGED_IN = 24651,
    IDS_FORMAT = 24652,
    IDS_NO_PORT = 24653,
    IDS_OPEN_ELSEWHERE = 24658,
};
} // namespace

CPortStatus CPortStatus::Of(const Profile& profile, int connectedIndex, const SerialPortSystem& system)
{
    CPortStatus s;
    // The stored COM number is 1-based. A missing key gives -1 and so index -2, and any index
    // outside 0..kPortCount-1 leaves the default kNoPort.
    const int index = profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1) - 1;
    if (index < 0 || index >= CPortTable::kPortCount)
        return s;
    s.index = index;
    s.path = CComPort::DevicePath(profile, index);
    const std::vector<SerialAdapter> adapters = system.Adapters();
    // An adapter matches by its device node or its stable path. On a match its name is shown, and
    // its device node, not the configured path, is what later permission and holder checks ask
    // about.
    const int found = CPortTable::AdapterIndex(adapters, s.path);
    std::string device = s.path;
    if (found >= 0) {
        const SerialAdapter& a = adapters[static_cast<std::size_t>(found)];
        s.adapter = PortText::AdapterName(a);
        device = a.device;
    }
    // The program's own connection on this port decides the state before any file checks, so
    // Holders is never asked about it.
    if (index == connectedIndex) {
        s.state = State::kConnected;
        return s;
    }
    // An adapter in the list is there; any other path must exist.
    if (found < 0 && ::access(s.path.c_str(), F_OK) != 0) {
        s.state = State::kMissing;
        s.fault = system.Diagnose(s.path, ENOENT);
        return s;
    }
    // A listed adapter carries its own permission flag; for an unlisted path, the calling
    // process's read and write access decides.
    const bool mayOpen = found >= 0 ? adapters[static_cast<std::size_t>(found)].mayOpen
                                    : ::access(s.path.c_str(), R_OK | W_OK) == 0;
    if (!mayOpen) {
        s.state = State::kNoPermission;
        s.fault = system.Diagnose(device, EACCES);
        return s;
    }
    // The holder list is stored even when it is empty, which is the kPresent case.
    s.fault.holders = system.Holders(device);
    s.state = s.fault.holders.empty() ? State::kPresent : State::kOpenElsewhere;
    return s;
}

std::string CPortStatus::Text(const CServices& services) const
{
    unsigned state = IDS_AVAILABLE;
    switch (this->state) {
    case State::kNoPort:
        return services.LoadResString(IDS_NO_PORT);
    case State::kConnected:
        state = IDS_CONNECTED;
        break;
    case State::kPresent:
        // A present port reads as plugged in when an adapter was matched, and otherwise as
        // available.
        state = adapter.empty() ? IDS_AVAILABLE : IDS_PLUGGED_IN;
        break;
    case State::kMissing:
        state = IDS_MISSING;
        break;
    case State::kNoPermission:
        state = IDS_NO_PERMISSION;
        break;
    case State::kOpenElsewhere:
        break;
    }
    // For kOpenElsewhere the state text names the holders; every other state loads the id chosen
    // above.
    const std::string what = this->state == State::kOpenElsewhere
        ? PortText::Fill(
            services.LoadResString(IDS_OPEN_ELSEWHERE), { PortText::HolderList(services, fault.holders) })
        : services.LoadResString(state);
    // The subject is the adapter name when there is one, otherwise the path as configured.
    return PortText::Fill(services.LoadResString(IDS_FORMAT),
        { CPortTable::Name(index), adapter.empty() ? path : adapter, what });
}

std::string CPortStatus::Advice(const CServices& services) const
{
    // Only holders for which a known service remedy exists contribute, one per line. An empty
    // result means there is nothing to advise.
    if (state == State::kOpenElsewhere) {
        // The usual remedy where a known service has the port open.
        std::string remedies;
        for (const PortHolder& h : fault.holders)
            if (std::string r = PortText::ServiceRemedy(services, h.name); !r.empty())
                remedies += (remedies.empty() ? "" : "\n") + r;
        return remedies;
    }
    if (state != State::kMissing && state != State::kNoPermission)
        return {};
    // Missing and no-permission states get the system fault text, for a port named by its COM name
    // followed by the path in parentheses.
    return PortText::Fault(services, CComPort::PortName(index) + std::string(" (") + path + ")", fault);
}
