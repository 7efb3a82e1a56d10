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
