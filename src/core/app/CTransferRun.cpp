#include "app/CTransferRun.h"

#include "app/CDeviceSession.h"
#include "app/CSetupAppCore.h"
#include "comm/transfer/CSetupTransfer.h"
#include "model/OrSetup_482_Doc.h"

CTransferRun::CTransferRun(CSetupAppCore& app, OrSetup_482_Doc& doc, std::unique_ptr<CSetupTransfer> transfer,
    bool receive, std::unique_ptr<CDeviceSession> session, std::unique_ptr<CDocLease> lease)
    : m_pApp(&app)
    , m_doc(doc)
    , m_pTransfer(std::move(transfer))
    , m_pSession(std::move(session))
    , m_pLease(std::move(lease))
    , m_bReceive(receive)
    , m_deviceWrite(DeviceWrite::kNothing)
{
    // Ended from outside (the program quits): the transfer ends as failed.
    m_pSession->SetRestore([this] {
        if (IsRunning())
            Finish(false);
    });
}

CTransferRun::~CTransferRun()
{
    if (IsRunning())
        Finish(false);
}

bool CTransferRun::Step()
{
    if (!IsRunning() || !m_pTransfer || !m_pSession->IsOpen())
        return false;
    if (m_pTransfer->Step())
        return true;
    Finish(m_pTransfer->End());
    return false;
}

void CTransferRun::Cancel()
{
    if (IsRunning() && m_pTransfer)
        m_pTransfer->SetCancel(true);
}

bool CTransferRun::RunToEnd()
{
    while (Step()) { }
    return Succeeded();
}

int CTransferRun::GetPercent() const
{
    return m_pTransfer ? m_pTransfer->GetPercent() : m_nPercent;
}

void CTransferRun::Finish(bool ok)
{
    // End restores a receive that did not finish; a run ended from outside ends here.
    if (m_pTransfer->IsRunning())
        ok = m_pTransfer->End() && ok;
    m_state = ok ? State::kSucceeded : State::kFailed;
    // The controller refers to the connection's protocol, which may go once
    // the connection is no longer busy.
    m_nPercent = m_pTransfer->GetPercent();
    m_deviceWrite = m_pTransfer->GetDeviceWrite();
    m_pTransfer.reset();
    if (m_pApp) {
        if (ok) {
            if (m_bReceive)
                m_doc.OnReceived();
            else
                m_doc.OnSent();
        }
        m_pApp->TransferEnded(*this);
    }
    // The line and the document go last: observers of the end find both free.
    m_pSession->SetRestore(nullptr);
    m_pSession->End();
    m_pLease.reset();
}

void CTransferRun::Detach()
{
    m_pApp = nullptr;
    if (IsRunning())
        Finish(false);
}
