/*
 * Owns the connection to a transmitter: finds a serial port, probes it with the setup protocol and
 * keeps the protocol object that answered. ConnectSteps and the probes are CSteps<bool> coroutines
 * that yield between transfers. Blocking entry points drive them with RunToEnd, while
 * ProtocolSteps can be stepped by a caller. A busy flag keeps connect attempts and disconnects
 * from overlapping. A generation counter increases whenever the held protocol is replaced or
 * dropped. The host, when set, hears of connection changes and shows the search text and the port
 * settings.
 */
#include "comm/transfer/CDeviceConnection.h"

#include <cerrno>
#include <functional>
#include <utility>

#include "base/Brand.h"
#include "base/ConnectionHost.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CPortSuche.h"
#include "model/CStdEinstData.h"
#include "model/CStdEinstProfil.h"
#include "model/CTagNrKopf.h"
#include "model/CWordObj.h"
#include "model/MessageFormat.h"
#include "model/TransmitterWords.h"

namespace {

enum : unsigned {
    IDS_CONNECT_FAILED = 21581,
    IDS_REFUSED_1 = 21582,
    IDS_REFUSED_2 = 21583,
    IDS_NO_PORT = 21588,
    IDS_SEARCHING = 21589,
    IDS_NO_TAG = 21590,
    IDS_NOT_FOUND = 21592,
};

// Messages off and quick mode on for the lifetime of a probe.
class Probe {
public:
    // The destructor sets messages on and quick mode off, not the values found at construction.
    explicit Probe(CSetupProtokoll& p)
        : m_p(p)
    {
        m_p.SetShowMessages(false);
        m_p.SetQuickMode(true);
    }
    ~Probe()
    {
        m_p.SetShowMessages(true);
        m_p.SetQuickMode(false);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

private:
    CSetupProtokoll& m_p;
};

// Runs its action once: at Run, or when a stepped routine is abandoned.
class Finally {
public:
    explicit Finally(std::function<void()> f)
        : m_f(std::move(f))
    {
    }
    ~Finally() { Run(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;
    // std::exchange empties m_f before calling it, so a later Run or the destructor does nothing.
    void Run()
    {
        if (auto f = std::exchange(m_f, nullptr))
            f();
    }

private:
    std::function<void()> m_f;
};

// Uses a fresh word object for each read; value is left untouched on failure.
bool ReadWord(CSetupProtokoll& p, uint8_t address, uint16_t& value)
{
    CWordObj word;
    word.SetStartAddress(address);
    if (!p.ReceiveObject(&word))
        return false;
    value = word.GetValue();
    return true;
}

} // namespace

CDeviceConnection::CDeviceConnection(CServices& services, SerialBackendFactory factory, ConnectionHost* host)
    : m_services(services)
    , m_factory(std::move(factory))
    , m_pHost(host)
{
}

CDeviceConnection::~CDeviceConnection() = default;

// Connects on demand through ToggleConnection, which runs the whole search to the end; the result
// is still null when that fails or another operation is busy.
CSetupProtokoll* CDeviceConnection::GetProtocol()
{
    if (!m_pProtocol)
        ToggleConnection();
    return m_pProtocol.get();
}

// Returns true at once when connected, without any traffic, and false without a message while
// busy. Otherwise it searches from the first port and notifies the host whether or not the connect
// succeeded. The result is whether a protocol is held afterwards.
CSteps<bool> CDeviceConnection::ProtocolSteps()
{
    if (m_pProtocol)
        co_return true;
    if (IsBusy())
        co_return false;
    auto connect = ConnectSteps(-1);
    while (connect.Step())
        co_await CSteps<bool>::Next();
    if (!connect.Result())
        m_services.ui.AppMessageBox(NoConnectionText(), MB_OK | MB_ICONEXCLAMATION);
    if (m_pHost)
        m_pHost->ConnectionChanged();
    co_return m_pProtocol != nullptr;
}

std::string CDeviceConnection::NoConnectionText() const
{
    return FormatMessageText(
        m_services.LoadResString(IDS_CONNECT_FAILED), ProductTitle(IsForeignLanguage(m_services.strings)));
}

// Ignored while busy. The connect path notifies the host inside ProtocolSteps, so only the
// disconnect path does it here.
void CDeviceConnection::ToggleConnection()
{
    if (IsBusy())
        return;
    if (!m_pProtocol) {
        ProtocolSteps().RunToEnd();
        return;
    }
    Disconnect();
    if (m_pHost)
        m_pHost->ConnectionChanged();
}

// port is 1-based; values below 1 mean a search.
bool CDeviceConnection::Connect(int port)
{
    return ConnectSteps(port).RunToEnd();
}

CSteps<bool> CDeviceConnection::ConnectSteps(int port)
{
    if (IsBusy() || !TryBeginBusy(kConnecting))
        co_return false;
    // Busy until the routine ends or is abandoned.
    Finally busy([this] { EndBusy(); });
    CStdEinstData settings;
    CStdEinstProfil store(m_services.profile);
    store.Load(settings);
    CPortSuche search(settings, m_services.profile, m_factory);
    // An explicit port becomes a 0-based index and gets exactly one attempt, since the loop below
    // breaks after it. Without a port and with no port found, the user is asked through the host;
    // with no host, or when editing is declined, nothing is connected.
    if (port >= 1) {
        settings.m_nPortIndex = port - 1;
    } else if (!search.FindFirstPort()) {
        m_services.ui.AppMessageBox(m_services.LoadResString(IDS_NO_PORT), MB_OK | MB_ICONEXCLAMATION);
        if (!m_pHost || !m_pHost->EditPortSettings(settings))
            co_return false;
        // The search continues from the chosen port and ends when it is back there.
        settings.m_nSearchStart = settings.m_nPortIndex;
    }

    store.WriteComPort(settings);
    // Each port is tried with a fresh protocol object, so no state from a failed port carries
    // over.
    auto protocol = std::make_unique<CSetupProtokoll>(m_services, m_factory);
    m_services.ui.BeginWaitCursor();
    // Closes the dialog and ends the wait cursor even if the coroutine is abandoned between steps.
    Finally searching([this] {
        if (m_pHost)
            m_pHost->CloseConnectDialog();
        m_services.ui.EndWaitCursor();
    });
    bool good = false;
    for (;;) {
        if (m_pHost)
            m_pHost->ShowConnectText(
                m_services.LoadResString(IDS_SEARCHING) + std::to_string(settings.m_nPortIndex + 1));
        auto attempt = TryConnect(*protocol);
        while (attempt.Step())
            co_await CSteps<bool>::Next();
        good = attempt.Result();
        if (good || port >= 1)
            break;
        bool wrapped = false;
        // The empty loop calls NextPort until it yields a port; wrapped ends the search once it is
        // back at its start.
        while (!search.NextPort(wrapped)) { }
        if (wrapped)
            break;
        protocol = std::make_unique<CSetupProtokoll>(m_services, m_factory);
        store.WriteComPort(settings);
    }

    // A port that did not open has had its own message (missing, no
    // permission, busy): "no transmitter found" would hide the cause.
    const CComPort* last = protocol->GetPort();
    // Looks only at the port of the last attempt.
    const bool openFailed = !good && last && last->GetOpenFault().kind != PortFault::Kind::kNone;
    if (good) {
        // A protocol already held stays, and the new one is dropped when it goes out of scope; the
        // generation changes only when a protocol is actually taken.
        if (!m_pProtocol) {
            m_pProtocol = std::move(protocol);
            ++m_nGeneration;
        }
    } else {
        // A failure also drops any protocol held before, and the generation increases only if
        // there was one.
        protocol.reset();
        if (m_pProtocol)
            ++m_nGeneration;
        m_pProtocol.reset();
    }
    // The dialog and cursor are cleaned up before the final message box instead of at the
    // routine's end.
    searching.Run();
    if (!good && !openFailed)
        m_services.ui.AppMessageBox(m_services.LoadResString(IDS_NOT_FOUND), MB_OK | MB_ICONSTOP);
    co_return good;
}

CSteps<bool> CDeviceConnection::TryConnect(CSetupProtokoll& protocol)
{
    // A port that fails to open stops here; this is the failure ConnectSteps later detects through
    // GetOpenFault.
    if (!protocol.InitCommObject())
        co_return false;
    Probe probe(protocol);
    auto check = CheckDeviceSteps(&protocol);
    while (check.Step())
        co_await CSteps<bool>::Next();
    if (!check.Result())
        co_return false;
    co_await CSteps<bool>::Next();
    uint16_t code = 0;
    // A device code of 0 counts as no transmitter.
    if (!ReadWord(protocol, tw::kWordDeviceCode, code) || code == 0)
        co_return false;
    co_await CSteps<bool>::Next();
    CTagNrKopf tag;
    tag.SetReadEnable(true);
    if (!protocol.ReceiveObject(&tag))
        co_return false;
    std::string text = tag.GetTag();
    // A tag that is empty after trimming trailing characters is shown as the language module's
    // no-tag text.
    m_strDeviceText = CTagNrKopf::TrimRight(text).empty() ? m_services.LoadResString(IDS_NO_TAG) : text;
    co_return true;
}

// Refused while busy; the generation changes only when a protocol was held.
bool CDeviceConnection::Disconnect()
{
    if (IsBusy())
        return false;
    if (m_pProtocol)
        ++m_nGeneration;
    m_pProtocol.reset();
    return true;
}

bool CDeviceConnection::TryBeginBusy(BusyKind kind)
{
    // kIdle cannot be used to mark the connection busy.
    if (IsBusy() || kind == kIdle)
        return false;
    m_busy = kind;
    return true;
}

void CDeviceConnection::EndBusy()
{
    m_busy = kIdle;
}

bool CDeviceConnection::CheckDevice(CSetupProtokoll* protocol)
{
    return CheckDeviceSteps(protocol).RunToEnd();
}

CSteps<bool> CDeviceConnection::CheckDeviceSteps(CSetupProtokoll* protocol)
{
    // Uses the given protocol, or else the one held; with neither, the device text is cleared and
    // the result is false.
    CSetupProtokoll* p = protocol ? protocol : m_pProtocol.get();
    if (!p) {
        m_strDeviceText.clear();
        co_return false;
    }
    bool ok = false;
    {
        // The inner scope ends the Probe before the device text is cleared and the result is
        // returned, so messages and quick mode are reset by then.
        Probe probe(*p);
        uint16_t word0 = 0;
        uint16_t word16 = 0;
        bool read = ReadWord(*p, tw::kWordStatus, word0);
        if (read) {
            co_await CSteps<bool>::Next();
            read = ReadWord(*p, tw::kWordDeviceCode, word16);
        }
        if (read) {
            // The status word is stored even when the device refuses. m_bDeviceOk is only set to
            // true here, never reset.
            m_wDeviceWord0 = word0;
            if ((word0 & tw::kBitRefused) || (word16 & tw::kBitRefused)) {
                m_services.ui.AppMessageBox(
                    m_services.LoadResString(IDS_REFUSED_1) + "\n" + m_services.LoadResString(IDS_REFUSED_2));
            } else {
                m_bDeviceOk = true;
                m_bDeviceChecked = true;
                ok = true;
            }
        }
    }
    if (!ok)
        m_strDeviceText.clear();
    co_return ok;
}

// No protocol or no port counts as not lost; otherwise only the listed errno values of the port's
// last error count as a lost line.
bool CDeviceConnection::IsLineLost() const
{
    if (!m_pProtocol || !m_pProtocol->GetPort())
        return false;
    switch (m_pProtocol->GetPort()->GetLastError()) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case EBADF:
    case EPIPE:
        return true;
    default:
        return false;
    }
}

// 1-based, and 0 when no port is held.
int CDeviceConnection::GetPortNumber() const
{
    if (!m_pProtocol || !m_pProtocol->GetPort())
        return 0;
    return m_pProtocol->GetPort()->GetPort() + 1;
}
