/*
 * Maps COM indexes 0..8 to the device paths the profile names, and tests whether a path can be
 * opened now. Each test opens the path through a fresh backend from the factory and closes it
 * again at once. Probe gives a yes or no with an error number and Check gives a full PortFault;
 * the index forms range-check the index and delegate to the path forms. Static helpers write a COM
 * assignment into the profile, pick the path an adapter keeps, compare paths, find an adapter for
 * a path, and map a fault to a list key and a text id.
 */
#include "app/CPortTable.h"

#include <filesystem>

#include "base/Profile.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"

CPortTable::CPortTable(const Profile& profile, SerialBackendFactory factory)
    : m_profile(profile)
    , m_factory(std::move(factory))
{
    // The table and the port class must agree on the number of COM ports.
    static_assert(kPortCount == CComPort::kPortCount);
}

std::string CPortTable::Name(int index)
{
    std::string name = CComPort::PortName(index);
    // A trailing colon is removed, so "COM1:" becomes "COM1".
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

std::string CPortTable::Path(int index) const
{
    return CComPort::DevicePath(m_profile, index);
}

bool CPortTable::Probe(int index, int* error) const
{
    // An out-of-range index fails with error 0, the same value used for an unknown cause.
    if (index < 0 || index >= kPortCount) {
        if (error)
            *error = 0;
        return false;
    }
    return ProbePath(Path(index), error);
}

bool CPortTable::ProbePath(const std::string& path, int* error) const
{
    if (error)
        *error = 0;
    // Without a factory, or when the factory gives no backend, nothing is opened and the error
    // stays 0.
    if (!m_factory)
        return false;
    std::unique_ptr<SerialBackend> backend = m_factory();
    if (!backend)
        return false;
    if (!backend->Open(path)) {
        if (error)
            *error = backend->LastError();
        return false;
    }
    // The port is closed again at once, so the probe does not leave it held.
    backend->Close();
    return true;
}

PortFault CPortTable::Check(int index) const
{
    if (index < 0 || index >= kPortCount) {
        PortFault fault;
        fault.kind = PortFault::Kind::kOther;
        return fault;
    }
    return CheckPath(Path(index));
}

PortFault CPortTable::CheckPath(const std::string& path) const
{
    PortFault fault;
    // The fault starts as kOther, so a missing factory or backend reads as unavailable rather than
    // available.
    fault.kind = PortFault::Kind::kOther;
    if (!m_factory)
        return fault;
    std::unique_ptr<SerialBackend> backend = m_factory();
    if (!backend)
        return fault;
    if (!backend->Open(path))
        return backend->OpenFault();
    backend->Close();
    // A default-constructed fault stands for success (kind kNone).
    return {};
}

const char* CPortTable::StateKey(const PortFault& fault)
{
    switch (fault.kind) {
    case PortFault::Kind::kNone:
        return "available";
    case PortFault::Kind::kMissing:
        return "missing";
    case PortFault::Kind::kNoPermission:
        return "no-permission";
    case PortFault::Kind::kBusy:
        return "busy";
    case PortFault::Kind::kOther:
        break;
    }
    return "unavailable";
}

unsigned CPortTable::StateTextId(const PortFault& fault)
{
    // Returns ids of texts in the language module. kOther, and any kind not listed here, shares
    // the not-available text.
    switch (fault.kind) {
    case PortFault::Kind::kNone:
        return 23806; // verfügbar
    case PortFault::Kind::kMissing:
        return 24644;
    case PortFault::Kind::kNoPermission:
        return 24643;
    case PortFault::Kind::kBusy:
        return 24642;
    case PortFault::Kind::kOther:
        break;
    }
    return 23807; // nicht verfügbar
}

bool CPortTable::Assign(Profile& profile, int index, const std::string& path)
{
    // An empty path or an index outside 0..8 writes nothing; index 2 writes the key Port3.
    if (index < 0 || index >= kPortCount || path.empty())
        return false;
    return profile.WriteString(prof::kSecProtocol, prof::kKeyPortPrefix + std::to_string(index + 1), path);
}

std::string CPortTable::StablePath(const SerialAdapter& adapter)
{
    // An empty stable path falls back to the device node.
    return adapter.stablePath.empty() ? adapter.device : adapter.stablePath;
}

bool CPortTable::SamePort(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // Equal strings match without touching the file system. Otherwise both paths must resolve to
    // one file, and any error from equivalent counts as a mismatch.
    return a == b || std::filesystem::equivalent(a, b, ec);
}

int CPortTable::AdapterIndex(const std::vector<SerialAdapter>& adapters, const std::string& path)
{
    for (std::size_t i = 0; i < adapters.size(); ++i)
        if (path == adapters[i].device || (!adapters[i].stablePath.empty() && path == adapters[i].stablePath))
            return static_cast<int>(i);
    return -1;
}
