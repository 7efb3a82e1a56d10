#include "comm/transfer/CDocTransfer.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CSetupTransfer.h"

CDocTransfer::CDocTransfer(CServices& services)
    : m_services(services)
{
}

bool CDocTransfer::MakeKal3File(CObjContainer& objects, const std::string& path)
{
    // A protocol of its own, never connected: the calibration file needs no transmitter.
    CSetupProtokoll file(m_services, nullptr);
    CSetupTransfer transfer(m_services, &objects, &file);
    return transfer.MakeKal3File(path);
}
