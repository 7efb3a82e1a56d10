/*
 * Implements the ports and check-port commands. Ports reads the configured COM number and prints
 * every port-table entry with its path and state, then the serial adapters the system lists, as
 * tab-separated text or as one JSON object. With --watch, Ports hands the adapter list it printed
 * to Watch. Watch prints the adapters added or removed each time the watcher wakes. CheckPort
 * resolves the configured COM number to a device path, runs CPortCheck on it and prints the steps
 * and the outcome.
 */
#include "PortCommands.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "CtlApp.h"
#include "app/CPortCheck.h"
#include "app/CPortTable.h"
#include "base/JsonText.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"
#include "comm/PortFaultText.h"
#include "platform/LinuxSerialPorts.h"
#include "platform/SerialPortWatch.h"

namespace {

constexpr unsigned IDS_NO_PORT = 26737;

// String ids for LoadResString, used in the adapter list and the watch lines.
constexpr unsigned IDS_ADAPTERS = 24640;
constexpr unsigned IDS_NO_ADAPTERS = 24641;
constexpr unsigned IDS_NO_ACCESS = 24645;
constexpr unsigned IDS_PLUGGED = 24648;
constexpr unsigned IDS_PULLED = 24649;

// JSON literal for a flag, inserted unquoted into the objects below.
std::string Bool(bool b)
{
    return b ? "true" : "false";
}

// An adapter as the list shows it: device, name, access, stable path.
std::string AdapterLines(const CServices& s, const SerialAdapter& a)
{
    std::string out = a.device;
    if (const std::string name = PortText::AdapterName(a); name != a.device)
        out += "\t" + name;
    if (!a.mayOpen)
        out += " (" + s.LoadResString(IDS_NO_ACCESS) + ")";
    out += "\n";
    if (!a.stablePath.empty())
        out += "    " + a.stablePath + "\n";
    return out;
}

// Matches by device path only, so an adapter whose other details change under the same device
// still counts as present.
bool Listed(const std::vector<SerialAdapter>& list, const std::string& device)
{
    for (const SerialAdapter& a : list)
        if (a.device == device)
            return true;
    return false;
}

} // namespace

PortCommands::PortCommands(CtlApp& app)
    : m_app(app)
{
}

int PortCommands::Ports()
{
    CServices& s = m_app.Services();
    const bool json = m_app.Options().json;
    // -1 when the setting is absent, which marks no row. The setting counts from 1 and the table
    // from 0, so a setting of 3 marks index 2 through configured == i + 1.
    const int configured = s.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1);
    const CPortTable ports(s.profile, m_app.Core().PortFactory());
    const LinuxSerialPorts system(LinuxSerialPorts::RootOfThisRun());
    // Watching starts before the list is read: nothing plugged in between is missed.
    std::unique_ptr<SerialPortWatch> watch
        = m_app.Options().watch ? std::make_unique<SerialPortWatch>(system.Root()) : nullptr;
    const std::vector<SerialAdapter> adapters = system.Adapters();
    std::string out = json ? "{\"ports\": [" : "";
    for (int i = 0; i < CPortTable::kPortCount; ++i) {
        const PortFault fault = ports.Check(i);
        std::string state = s.LoadResString(CPortTable::StateTextId(fault));
        // Holders are added only for a busy port, and only when some were found.
        if (fault.kind == PortFault::Kind::kBusy && !fault.holders.empty())
            state += ": " + PortText::HolderList(s, fault.holders);
        if (json) {
            // A separator goes before every entry but the first, so the list stays valid JSON.
            out += std::string(i ? ", " : "") + "{\"name\": " + JsonString(CPortTable::Name(i))
                + ", \"path\": " + JsonString(ports.Path(i)) + ", \"state\": \"" + CPortTable::StateKey(fault)
                + "\", \"text\": " + JsonString(state) + ", \"selected\": " + Bool(configured == i + 1) + "}";
        } else {
            out += std::string(configured == i + 1 ? "*" : " ") + CPortTable::Name(i) + "\t" + ports.Path(i)
                + "\t" + state + "\n";
        }
    }
    if (json) {
        out += "], \"adapters\": [";
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            const SerialAdapter& a = adapters[i];
            out += std::string(i ? ", " : "") + "{\"device\": " + JsonString(a.device)
                + ", \"stablePath\": " + JsonString(a.stablePath) + ", \"vendor\": " + JsonString(a.vendor)
                + ", \"model\": " + JsonString(a.model) + ", \"serial\": " + JsonString(a.serial)
                + ", \"mayOpen\": " + Bool(a.mayOpen) + "}";
        }
        out += "]}\n";
    } else {
        // The header line depends on whether any adapter was found, and it comes before the
        // indented adapter lines.
        out += "\n" + s.LoadResString(adapters.empty() ? IDS_NO_ADAPTERS : IDS_ADAPTERS) + "\n";
        for (const SerialAdapter& a : adapters)
            out += "  " + AdapterLines(s, a);
    }
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    // The flush makes the list visible before Watch blocks; with --watch, the exit status comes
    // from Watch.
    return watch ? Watch(*watch, system, adapters) : kExitOk;
}

int PortCommands::Watch(
    SerialPortWatch& watch, const SerialPortSystem& system, std::vector<SerialAdapter> shown)
{
    CServices& s = m_app.Services();
    // A watcher that could not be opened has a negative descriptor, and the command fails rather
    // than wait on it.
    if (watch.Fd() < 0)
        return kExitFailed;
    const int seconds = m_app.Options().seconds;
    // A negative --seconds means no limit: end is then unused and wait stays -1, so Wait blocks
    // indefinitely. With --seconds 5, each pass waits at most the milliseconds left, and the
    // command returns success once none remain.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
    for (;;) {
        int wait = -1;
        if (seconds >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return kExitOk;
            wait = static_cast<int>(left.count());
        }
        // When Wait returns false, the loop goes back to the top, where the deadline is checked
        // again.
        if (!watch.Wait(wait))
            continue;
        const std::vector<SerialAdapter> now = system.Adapters();
        std::string out;
        // Removed adapters come first, described from the previous list since the device is gone.
        // New ones are described from the fresh list.
        for (const SerialAdapter& a : shown)
            if (!Listed(now, a.device))
                out += s.LoadResString(IDS_PULLED) + " " + AdapterLines(s, a);
        for (const SerialAdapter& a : now)
            if (!Listed(shown, a.device))
                out += s.LoadResString(IDS_PLUGGED) + " " + AdapterLines(s, a);
        std::fputs(out.c_str(), stdout);
        std::fflush(stdout);
        // The fresh list becomes the baseline, so each change is reported once.
        shown = now;
    }
}

int PortCommands::CheckPort()
{
    CServices& s = m_app.Services();
    const CtlOptions& o = m_app.Options();
    // --port and --com are in the settings of this run (COM1 for --port).
    const int com = s.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1);
    // An unset (-1) or out-of-range COM number is a usage error, not a failed check.
    if (com < 1 || com > CComPort::kPortCount)
        return CtlApp::Usage(IDS_NO_PORT);
    const std::string path = CComPort::DevicePath(s.profile, com - 1);
    // With --port, the path itself names the port. Otherwise the text shows the COM name with its
    // path in parentheses.
    const std::string port
        = o.port.empty() ? std::string(CComPort::PortName(com - 1)) + " (" + path + ")" : path;
    const LinuxSerialPorts system;
    const CPortCheck check(s, m_app.Core().PortFactory(), system);
    const CPortCheck::Outcome r = check.Run(path, port);
    std::string out;
    if (o.json) {
        out = "{\"port\": " + JsonString(port) + ", \"path\": " + JsonString(path)
            + ", \"passed\": " + Bool(r.Passed()) + ", \"steps\": [";
        for (int i = 0; i < CPortCheck::kStepCount; ++i)
            out += std::string(i ? ", " : "") + "{\"step\": \"" + CPortCheck::StepKey(i)
                + "\", \"name\": " + JsonString(check.StepName(i)) + ", \"result\": \""
                + CPortCheck::ResultKey(r.results[i]) + "\"}";
        // failedStep is JSON null when every step passed; otherwise it is the key of the step that
        // failed.
        out += "], \"failedStep\": "
            + (r.Passed() ? std::string("null")
                          : "\"" + std::string(CPortCheck::StepKey(r.failedStep)) + "\"")
            + ", \"advice\": " + JsonString(r.advice) + ", \"device\": " + JsonString(r.device) + "}\n";
    } else {
        out = check.Report(r) + "\n";
    }
    std::fputs(out.c_str(), stdout);
    // The exit status follows only whether every step passed, not the output format.
    return r.Passed() ? kExitOk : kExitFailed;
}
