#include "app/CDeviceSession.h"

#include "app/CSetupAppCore.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "comm/transfer/CDeviceConnection.h"

// A device session's access. For a polling session every operation is one
// exchange that holds the busy state, refused (failing) while another session
// holds the line. A failed operation lets the application see whether the
// line itself went.
class CDeviceSession::SessionAccess : public CWertZugriff {
public:
    SessionAccess(CDeviceSession& session, CSetupProtokoll* protocol)
        : CWertZugriff(protocol)
        , m_session(session)
    {
    }
    bool WriteWord(uint8_t address, uint16_t value) override
    {
        return Exchange([&] { return CWertZugriff::WriteWord(address, value); });
    }
    bool ReadWord(uint8_t address, uint16_t& value) override
    {
        value = 0;
        return Exchange([&] { return CWertZugriff::ReadWord(address, value); });
    }
    bool WriteLong(uint8_t address, uint32_t value) override
    {
        return Exchange([&] { return CWertZugriff::WriteLong(address, value); });
    }
    bool ReadLong(uint8_t address, uint32_t& value) override
    {
        value = 0;
        return Exchange([&] { return CWertZugriff::ReadLong(address, value); });
    }
    bool SendObject(COrvaObj* obj) override
    {
        return Exchange([&] { return CWertZugriff::SendObject(obj); });
    }
    bool ReceiveObject(COrvaObj* obj) override
    {
        return Exchange([&] { return CWertZugriff::ReceiveObject(obj); });
    }

private:
    template <class F> bool Exchange(F f)
    {
        const bool polling = m_session.m_kind == Kind::kPolling;
        if (polling && !m_session.BeginExchange())
            return false;
        const bool ok = f();
        if (polling)
            m_session.EndExchange();
        if (!ok)
            m_session.ExchangeFailed();
        return ok;
    }

    CDeviceSession& m_session;
};

CDeviceSession::CDeviceSession(CSetupAppCore& app, Kind kind, std::string owner, CSetupProtokoll* protocol)
    : m_pApp(&app)
    , m_kind(kind)
    , m_owner(std::move(owner))
    , m_pProtocol(protocol)
{
    if (kind == Kind::kTransfer) {
        // The transfer controller owns the protocol's progress; no word access.
        m_pAccess = std::make_unique<CWertZugriff>(nullptr);
        return;
    }
    protocol->SetOwner(nullptr);
    m_pAccess = std::make_unique<SessionAccess>(*this, protocol);
}

CDeviceSession::~CDeviceSession()
{
    End();
}

CSetupProtokoll* CDeviceSession::Protocol() const
{
    return m_pApp ? m_pProtocol : nullptr;
}

bool CDeviceSession::CheckDevice()
{
    if (!m_pApp)
        return false;
    const bool ok = m_pApp->Connection().CheckDevice(m_pProtocol);
    m_pProtocol->SetShowMessages(false);
    if (!ok)
        ExchangeFailed();
    return ok;
}

DeviceCheck CDeviceSession::MakeDeviceCheck()
{
    return [this] { return CheckDevice(); };
}

bool CDeviceSession::ReadWord(uint8_t address, uint16_t& value)
{
    return m_pAccess->ReadWord(address, value);
}

bool CDeviceSession::WriteWord(uint8_t address, uint16_t value)
{
    return m_pAccess->WriteWord(address, value);
}

bool CDeviceSession::ReadLong(uint8_t address, uint32_t& value)
{
    return m_pAccess->ReadLong(address, value);
}

bool CDeviceSession::WriteLong(uint8_t address, uint32_t value)
{
    return m_pAccess->WriteLong(address, value);
}

void CDeviceSession::SetShowMessages(bool show)
{
    if (m_pApp)
        m_pProtocol->SetShowMessages(show);
}

bool CDeviceSession::IsLineBusy() const
{
    return !m_pApp || m_pApp->IsBusy();
}

bool CDeviceSession::BeginExchange()
{
    return m_pApp && m_pApp->Connection().TryBeginBusy(CDeviceConnection::kOnline);
}

void CDeviceSession::EndExchange()
{
    if (m_pApp)
        m_pApp->Connection().EndBusy();
}

void CDeviceSession::End()
{
    if (m_bLost) {
        // Off the line: the restore runs against the detached access and
        // fails, so that its holder reports what stays changed.
        m_bLost = false;
        m_bEnding = true;
        if (auto restore = std::exchange(m_restore, nullptr))
            restore();
        if (CSetupAppCore* app = std::exchange(m_pLostApp, nullptr))
            app->SuspendedEnded(*this);
        return;
    }
    if (!m_pApp || m_bEnding)
        return;
    m_bEnding = true;
    if (auto restore = std::exchange(m_restore, nullptr))
        restore();
    // The access keeps the protocol's messages off while it exists: put them
    // back before the line is let go.
    m_pAccess->Detach();
    if (m_kind != Kind::kTransfer)
        m_pProtocol->SetShowMessages(true);
    CSetupAppCore* app = std::exchange(m_pApp, nullptr);
    m_pProtocol = nullptr;
    app->SessionEnded(*this);
}

void CDeviceSession::EndFromApp()
{
    if (!m_pApp)
        return;
    End();
    if (auto ended = std::exchange(m_ended, nullptr))
        ended();
}

void CDeviceSession::ExchangeFailed()
{
    // Only for a holder that stays, and not while the session ends (its
    // restore finds the line gone; the end goes on as usual).
    if (m_pApp && m_lost && !m_bEnding)
        m_pApp->DropLostLine();
}

void CDeviceSession::LoseLine()
{
    if (!m_pApp)
        return;
    if (!m_lost || m_kind == Kind::kTransfer) {
        EndFromApp();
        return;
    }
    m_pAccess->Detach();
    m_pProtocol->SetShowMessages(true);
    m_pProtocol = nullptr;
    m_bLost = true;
    m_pLostApp = std::exchange(m_pApp, nullptr);
    m_pLostApp->SessionSuspended(*this);
    m_lost();
}

void CDeviceSession::Resume(CSetupProtokoll* protocol)
{
    m_pApp = std::exchange(m_pLostApp, nullptr);
    m_pProtocol = protocol;
    m_bLost = false;
    protocol->SetOwner(nullptr);
    m_pAccess->Attach(protocol);
}

std::string CDeviceSession::NoConnectionText() const
{
    CSetupAppCore* app = m_pApp ? m_pApp : m_pLostApp;
    return app ? app->Connection().NoConnectionText() : std::string();
}

bool CDeviceSession::Reconnect()
{
    if (!m_bLost && m_pApp) {
        const bool ok = m_pApp->CheckConnection();
        // The check may find the line gone: then the session is suspended.
        if (!m_bLost)
            return ok;
    }
    return m_bLost && m_pLostApp && m_pLostApp->ResumeSession(*this);
}
