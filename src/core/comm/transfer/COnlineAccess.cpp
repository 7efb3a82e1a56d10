/*
 * Each read, write or object exchange of the base class runs as one online busy period of the
 * shared connection. Exchange claims the connection with TryBeginBusy, runs the call and releases
 * it with EndBusy. When the claim fails, the call is never made and false is returned, just as for
 * a failed exchange.
 */
#include "comm/transfer/COnlineAccess.h"

#include "comm/transfer/CDeviceConnection.h"

COnlineAccess::COnlineAccess(CDeviceConnection& connection, CSetupProtokoll* protocol)
    : CWertZugriff(protocol)
    , m_connection(connection)
{
}

bool COnlineAccess::IsBusy() const
{
    return m_connection.IsBusy();
}

template <class F> bool COnlineAccess::Exchange(F f)
{
    if (!m_connection.TryBeginBusy(CDeviceConnection::kOnline))
        return false;
    const bool ok = f();
    m_connection.EndBusy();
    return ok;
}

bool COnlineAccess::WriteWord(uint8_t address, uint16_t value)
{
    return Exchange([&] { return CWertZugriff::WriteWord(address, value); });
}

bool COnlineAccess::ReadWord(uint8_t address, uint16_t& value)
{
    // Zeroed first, so a refused or failed read leaves 0 rather than a stale value.
    value = 0;
    return Exchange([&] { return CWertZugriff::ReadWord(address, value); });
}

bool COnlineAccess::WriteLong(uint8_t address, uint32_t value)
{
    return Exchange([&] { return CWertZugriff::WriteLong(address, value); });
}

bool COnlineAccess::ReadLong(uint8_t address, uint32_t& value)
{
    // Zeroed for the same reason as in ReadWord.
    value = 0;
    return Exchange([&] { return CWertZugriff::ReadLong(address, value); });
}

bool COnlineAccess::SendObject(COrvaObj* obj)
{
    return Exchange([&] { return CWertZugriff::SendObject(obj); });
}

bool COnlineAccess::ReceiveObject(COrvaObj* obj)
{
    return Exchange([&] { return CWertZugriff::ReceiveObject(obj); });
}
