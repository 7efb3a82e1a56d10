/*
 * Probes ports by opening and closing them through a backend from the factory. The search state
 * lives in the settings: the current port index and the index the search began at.
 */
#include "comm/transfer/CPortSuche.h"

#include "comm/CComPort.h"
#include "model/CStdEinstData.h"

CPortSuche::CPortSuche(CStdEinstData& data, const Profile& profile, SerialBackendFactory factory)
    : m_data(data)
    , m_profile(profile)
    , m_factory(std::move(factory))
{
}

bool CPortSuche::IsPortAvailable(int index) const
{
    // Out-of-range indexes, a missing factory and a backend that cannot be made all count as
    // unavailable.
    if (index < 0 || index >= CComPort::kPortCount || !m_factory)
        return false;
    std::unique_ptr<SerialBackend> backend = m_factory();
    if (!backend || !backend->Open(CComPort::DevicePath(m_profile, index)))
        return false;
    backend->Close();
    return true;
}

bool CPortSuche::FindFirstPort()
{
    int start = m_data.m_nPortIndex;
    if (start < 0 || start >= CComPort::kPortCount)
        start = 0;
    for (int k = 0; k < CComPort::kPortCount; ++k) {
        // Example with nine ports and a start of 7: tries 7, 8, 0, 1 and so on up to 6.
        int index = (start + k) % CComPort::kPortCount;
        if (IsPortAvailable(index)) {
            m_data.m_nPortIndex = index;
            m_data.m_nSearchStart = index;
            return true;
        }
    }
    return false;
}

bool CPortSuche::NextPort(bool& wrapped)
{
    // From -1 the increment gives 0, so the search goes on with COM1.
    m_data.m_nPortIndex += 1;
    // Back at the start, the port is reported as wrapped without being opened again.
    if (m_data.m_nPortIndex == m_data.m_nSearchStart) {
        wrapped = true;
        return true;
    }
    if (m_data.m_nPortIndex >= CComPort::kPortCount) {
        m_data.m_nPortIndex = -1;
        return false;
    }
    return IsPortAvailable(m_data.m_nPortIndex);
}
