#include "app/CPortTable.h"

#include "comm/CComPort.h"

CPortTable::CPortTable(const Profile& profile, SerialBackendFactory factory)
    : m_profile(profile)
    , m_factory(std::move(factory))
{
    static_assert(kPortCount == CComPort::kPortCount);
}

std::string CPortTable::Name(int index)
{
    std::string name = CComPort::PortName(index);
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
    if (error)
        *error = 0;
    if (index < 0 || index >= kPortCount || !m_factory)
        return false;
    std::unique_ptr<SerialBackend> backend = m_factory();
    if (!backend)
        return false;
    if (!backend->Open(Path(index))) {
        if (error)
            *error = backend->LastError();
        return false;
    }
    backend->Close();
    return true;
}

PortFault CPortTable::Check(int index) const
{
    PortFault fault;
    fault.kind = PortFault::Kind::kOther;
    if (index < 0 || index >= kPortCount || !m_factory)
        return fault;
    std::unique_ptr<SerialBackend> backend = m_factory();
    if (!backend)
        return fault;
    if (!backend->Open(Path(index)))
        return backend->OpenFault();
    backend->Close();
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
