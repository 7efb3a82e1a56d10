#include "DeviceCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CtlApp.h"
#include "FileCommands.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"
#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "comm/transfer/CDeviceConnection.h"
#include "comm/transfer/CDocTransfer.h"
#include "model/OrSetup_482_Doc.h"
#include "online/COnlineMessung.h"
#include "platform/TermiosSerialBackend.h"

DeviceCommands::DeviceCommands(CtlApp& app)
    : m_app(app)
{
    ConsoleInteraction::InstallInterruptHandler();
}

DeviceCommands::~DeviceCommands() = default;

CSetupProtokoll* DeviceCommands::Connect()
{
    CServices& s = m_app.Services();
    if (!m_pConnection)
        m_pConnection = std::make_unique<CDeviceConnection>(s, TermiosSerialBackend::Factory());
    const CtlOptions& o = m_app.Options();
    // A port given for this run is used alone; otherwise the configured one
    // first, then the search through the other ports.
    const bool given = o.com > 0 || !o.port.empty();
    const int port = given ? s.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1) : 0;
    if (!m_pConnection->Connect(port))
        return nullptr;
    return m_pConnection->GetProtocol();
}

int DeviceCommands::Send()
{
    CServices& s = m_app.Services();
    m_pConnection = std::make_unique<CDeviceConnection>(s, TermiosSerialBackend::Factory());
    CDocTransfer transfer(s, *m_pConnection);
    OrSetup_482_Doc doc(s, nullptr, &transfer);
    if (!doc.OnOpenDocument(m_app.Options().args[0]))
        return kExitFailed;
    if (!Connect())
        return kExitFailed;
    return doc.OnSend() ? kExitOk : kExitFailed;
}

int DeviceCommands::Receive()
{
    CServices& s = m_app.Services();
    m_pConnection = std::make_unique<CDeviceConnection>(s, TermiosSerialBackend::Factory());
    CDocTransfer transfer(s, *m_pConnection);
    OrSetup_482_Doc doc(s, nullptr, &transfer);
    if (!Connect())
        return kExitFailed;
    doc.OnNewDocument();
    if (!doc.OnReceive())
        return kExitFailed;
    return doc.OnSaveDocument(m_app.Options().args[0]) ? kExitOk : kExitFailed;
}

int DeviceCommands::Kal3()
{
    CServices& s = m_app.Services();
    const std::string& path = m_app.Options().args[0];
    auto doc = FileCommands::Open(s, path);
    if (!doc)
        return kExitFailed;
    OverlayProfile profile(s.profile);
    profile.Override(prof::kSecIntern, prof::kKeyOdTransPath, m_app.Options().dir);
    CServices services { profile, s.strings, s.ui, s.clock, s.programDir };
    CDeviceConnection unused(services, nullptr);
    CDocTransfer transfer(services, unused);
    return transfer.MakeKal3File(doc->GetObjects(), path) ? kExitOk : kExitFailed;
}

int DeviceCommands::Read(bool isLong)
{
    long long address = 0;
    if (!CtlApp::ParseInteger(m_app.Options().args[0], 0, 255, address))
        return CtlApp::Usage("address must be 0..255: " + m_app.Options().args[0]);
    CSetupProtokoll* protocol = Connect();
    if (!protocol)
        return kExitFailed;
    CWertZugriff access(protocol);
    protocol->SetShowMessages(true);
    bool ok = false;
    if (isLong) {
        uint32_t v = 0;
        ok = access.ReadLong(static_cast<uint8_t>(address), v);
        if (ok)
            std::printf("%lu\n", static_cast<unsigned long>(v));
    } else {
        uint16_t v = 0;
        ok = access.ReadWord(static_cast<uint8_t>(address), v);
        if (ok)
            std::printf("%u\n", static_cast<unsigned>(v));
    }
    return ok ? kExitOk : kExitFailed;
}

int DeviceCommands::Write(bool isLong)
{
    long long address = 0, value = 0;
    const auto& args = m_app.Options().args;
    if (!CtlApp::ParseInteger(args[0], 0, 255, address))
        return CtlApp::Usage("address must be 0..255: " + args[0]);
    if (!CtlApp::ParseInteger(args[1], 0, isLong ? 0xFFFFFFFFll : 0xFFFFll, value))
        return CtlApp::Usage(
            std::string("value must be 0..") + (isLong ? "4294967295" : "65535") + ": " + args[1]);
    CSetupProtokoll* protocol = Connect();
    if (!protocol)
        return kExitFailed;
    CWertZugriff access(protocol);
    protocol->SetShowMessages(true);
    const bool ok = isLong ? access.WriteLong(static_cast<uint8_t>(address), static_cast<uint32_t>(value))
                           : access.WriteWord(static_cast<uint8_t>(address), static_cast<uint16_t>(value));
    return ok ? kExitOk : kExitFailed;
}

int DeviceCommands::Online()
{
    CServices& s = m_app.Services();
    CSetupProtokoll* protocol = Connect();
    if (!protocol)
        return kExitFailed;
    // As the online window: protocol messages off, no transfer progress.
    protocol->SetOwner(nullptr);
    CWertZugriff access(protocol);
    // Unlike the window, a failed read is explained on stderr.
    protocol->SetShowMessages(true);
    COnlineMessung measuring(s);
    if (!measuring.Start(access)) {
        std::printf("%s %s\n", measuring.GetValueText().c_str(), measuring.GetUnitText().c_str());
        return kExitFailed;
    }
    const int count = m_app.Options().count;
    for (int n = 0; count < 0 || n < count; ++n) {
        if (n > 0)
            s.clock.Sleep(COnlineMessung::kPeriodMs);
        if (ConsoleInteraction::Interrupted())
            break;
        if (!measuring.Tick(access))
            return kExitFailed;
        std::printf("%s %s\t%s\t%s\n", measuring.GetValueText().c_str(), measuring.GetUnitText().c_str(),
            measuring.GetStatusLine().c_str(), measuring.GetRangeLine().c_str());
        std::fflush(stdout);
    }
    return kExitOk;
}

int DeviceCommands::Ports()
{
    const Profile& profile = m_app.Services().profile;
    const int configured = profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1);
    for (int i = 0; i < CComPort::kPortCount; ++i) {
        const std::string path = CComPort::DevicePath(profile, i);
        TermiosSerialBackend backend;
        std::string state = "available";
        if (backend.Open(path))
            backend.Close();
        else
            state = std::strerror(backend.LastError());
        std::printf("%sCOM%d\t%s\t%s\n", configured == i + 1 ? "*" : " ", i + 1, path.c_str(), state.c_str());
    }
    return kExitOk;
}
