#include "comm/transfer/CDocTransfer.h"

#include "calc/CSetupBerechnung.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CDeviceConnection.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/CKonfigParamData.h"
#include "model/CObjContainer.h"

CDocTransfer::CDocTransfer(CServices& services, CDeviceConnection& connection)
    : m_services(services)
    , m_connection(connection)
{
}

bool CDocTransfer::CheckConnection()
{
    CSetupProtokoll* protocol = m_connection.GetProtocol();
    return protocol && m_connection.CheckDevice(protocol) && m_connection.GetDeviceChecked();
}

bool CDocTransfer::ReceiveSetup(CObjContainer& objects)
{
    return Run(objects, &CSetupTransfer::Receive);
}

bool CDocTransfer::Recompute(CObjContainer& objects)
{
    auto konfig = dynamic_cast<CKonfigParamData*>(objects.FindObject(CKonfigParamData::kClass));
    return konfig && CSetupBerechnung::Recompute(m_services, *konfig);
}

bool CDocTransfer::SendSetup(CObjContainer& objects)
{
    return Run(objects, &CSetupTransfer::Send);
}

bool CDocTransfer::Run(CObjContainer& objects, bool (CSetupTransfer::*direction)())
{
    CSetupProtokoll* protocol = m_connection.GetProtocol();
    if (!protocol)
        return false;
    CSetupTransfer transfer(m_services, &objects, protocol);
    transfer.SetExplain(m_explain);
    return (transfer.*direction)();
}

bool CDocTransfer::MakeKal3File(CObjContainer& objects, const std::string& path)
{
    // A protocol of its own, never connected: the calibration file needs no transmitter.
    CSetupProtokoll file(m_services, nullptr);
    CSetupTransfer transfer(m_services, &objects, &file);
    return transfer.MakeKal3File(path);
}
