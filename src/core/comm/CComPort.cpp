/*
 * Drives one serial port through a SerialBackend. Open resolves the device path of the chosen COM
 * index from the profile, Configure parses a mode string into a SerialLine, and Write and Read
 * move fixed blocks of bytes. Write stores its time-out for the Read that follows, and the receive
 * buffer keeps any surplus bytes for the next Read. Each failure records an errno-style code or
 * line errors, sets the sticky fault flag and, when messages are enabled, shows a box naming the
 * setup context or the context set by SetContext. A null backend makes a port that cannot open and
 * whose Close does nothing.
 */
#include "comm/CComPort.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "base/SystemError.h"
#include "comm/PortFaultText.h"

namespace {

// Index 0..8 gives COM1..COM9, and PortName prefixes each mode string with this name.
constexpr const char* kPortNames[CComPort::kPortCount] = {
    "COM1:",
    "COM2:",
    "COM3:",
    "COM4:",
    "COM5:",
    "COM6:",
    "COM7:",
    "COM8:",
    "COM9:",
};

// USB adapters first: they are what a service laptop has today.
constexpr const char* kDefaultPaths[CComPort::kPortCount] = {
    "/dev/ttyUSB0",
    "/dev/ttyUSB1",
    "/dev/ttyACM0",
    "/dev/ttyACM1",
    "/dev/ttyUSB2",
    "/dev/ttyUSB3",
    "/dev/ttyS0",
    "/dev/ttyS1",
    "/dev/ttyS2",
};

// Resource text ids loaded through LoadResString for the messages below.
enum : unsigned {
    IDS_PORT_INDEX = 21296,
    IDS_OPEN_FAILED = 21297,
    IDS_OPEN_INDEX = 21298,
    IDS_CONFIGURE_FAILED = 21299,
    IDS_NOT_OPEN = 21300,
    IDS_RESTORE_FAILED = 21301,
    IDS_SHORT_OF = 21302,
    IDS_SHORT_BYTES = 21303,
    IDS_SHORT_READ = 21304,
    IDS_DTR_ON = 21305,
    IDS_DTR_OFF = 21306,
    IDS_RTS_ON = 21307,
    IDS_RTS_OFF = 21308,
    IDS_ERROR_HEAD = 21309,
    IDS_ERROR_CONTEXT = 21310,
    IDS_REASON = 22192,
    IDS_READ_FAILED = 22195,
    IDS_WRITE_FAILED = 22196,
    IDS_SETUP_CONTEXT = 22197,
};

// Write time-out: 10 ms per byte plus 100 ms.
uint32_t WriteTimeout(int count)
{
    // For example, a 5-byte frame gets 10 * 5 + 100 = 150 ms.
    return 10u * static_cast<uint32_t>(count) + 100u;
}

} // namespace

CComPort::CComPort(CServices& services, std::unique_ptr<SerialBackend> backend)
    : m_services(services)
    , m_bNoPort(!backend)
    , m_pBackend(std::move(backend))
    , m_rxBuf(kRxBufSize)
    , m_txBuf(kTxBufSize)
{
}

CComPort::~CComPort()
{
    if (IsOpen())
        Close();
}

const char* CComPort::PortName(int index)
{
    // An index out of range gives an empty string rather than failing.
    return index >= 0 && index < kPortCount ? kPortNames[index] : "";
}

const char* CComPort::DefaultDevicePath(int index)
{
    return index >= 0 && index < kPortCount ? kDefaultPaths[index] : "";
}

std::string CComPort::DevicePath(const Profile& profile, int index)
{
    if (index < 0 || index >= kPortCount)
        return {};
    // Index 0 reads the key ending in "1", matching COM1.
    std::string key = prof::kKeyPortPrefix + std::to_string(index + 1);
    std::string path = profile.GetString(prof::kSecProtocol, key, DefaultDevicePath(index));
    // An empty setting falls back to the built-in path as well.
    return path.empty() ? DefaultDevicePath(index) : path;
}

bool CComPort::IsOpen() const
{
    return m_pBackend && m_pBackend->IsOpen();
}

bool CComPort::SetPort(int index)
{
    if (index < 0 || index >= kPortCount) {
        ReportSetupError(m_services.LoadResString(IDS_PORT_INDEX));
        return false;
    }
    m_nPort = index;
    return true;
}

bool CComPort::Open()
{
    if (m_nPort < 0 || m_nPort >= kPortCount) {
        ReportSetupError(m_services.LoadResString(IDS_OPEN_INDEX));
        return false;
    }
    // The path is read from the profile again on each Open, so a changed setting takes effect at
    // the next open.
    m_strPath = DevicePath(m_services.profile, m_nPort);
    // The fault is cleared first so that a successful open leaves kind kNone.
    m_fault = {};
    if (!m_pBackend || !m_pBackend->Open(m_strPath)) {
        // EBADF stands in for the error code when no backend exists.
        m_dwLastError = m_pBackend ? m_pBackend->LastError() : EBADF;
        const std::string port = std::string(PortName(m_nPort)) + " (" + m_strPath + ")";
        if (m_pBackend)
            m_fault = m_pBackend->OpenFault();
        // Unclassified failures get the generic text with the system reason, and classified kinds
        // get their own text from PortText::Fault.
        if (m_fault.kind == PortFault::Kind::kNone || m_fault.kind == PortFault::Kind::kOther) {
            m_fault.kind = PortFault::Kind::kOther;
            m_fault.error = m_dwLastError;
            ReportSetupError(m_services.LoadResString(IDS_OPEN_FAILED) + port + Reason(m_dwLastError));
        } else {
            ReportSetupError(PortText::Fault(m_services, port, m_fault));
        }
        return false;
    }
    // Per-open state starts clean: no fault, an idle transmitter and an empty receive buffer.
    m_bFault = false;
    m_bTxIdle = true;
    m_nRxBuffered = 0;
    return true;
}

// Reads "COMn:baud,parity,data,stop" the way the port has always accepted it.
bool CComPort::ParseMode(const std::string& dcb, SerialLine& line)
{
    auto colon = dcb.find(':');
    // Everything up to the first colon (the "COMn" prefix) is dropped, and a string without a
    // colon is parsed whole.
    std::string rest = colon == std::string::npos ? dcb : dcb.substr(colon + 1);
    std::vector<std::string> fields;
    std::size_t pos = 0;
    // The condition `<=` lets a trailing comma produce an empty last field. For example,
    // "COM1:9600,n,8,1" gives "9600", "n", "8", "1", and an empty string gives one empty field
    // that fails the count check.
    while (pos <= rest.size()) {
        auto comma = rest.find(',', pos);
        if (comma == std::string::npos)
            comma = rest.size();
        std::string f = rest.substr(pos, comma - pos);
        f.erase(0, f.find_first_not_of(' '));
        // Spaces are trimmed at both ends, and a field of only spaces becomes empty.
        f.erase(f.find_last_not_of(' ') + 1);
        fields.push_back(f);
        pos = comma + 1;
    }
    if (fields.size() != 4)
        return false;
    char* end = nullptr;
    long baud = std::strtol(fields[0].c_str(), &end, 10);
    // The whole field must be a positive decimal number, because any trailing character leaves end
    // pointing past a digit.
    if (fields[0].empty() || *end || baud <= 0)
        return false;
    const int parity = fields[1].size() == 1 ? std::tolower(static_cast<unsigned char>(fields[1][0])) : 0;
    // The zero check must come first because strchr would match the terminating zero of "neoms".
    if (parity == 0 || !std::strchr("neoms", parity))
        return false;
    long data = std::strtol(fields[2].c_str(), &end, 10);
    if (fields[2].empty() || *end || data < 5 || data > 8)
        return false;
    // Only exactly "1" or "2" is accepted as stop bits.
    if (fields[3] != "1" && fields[3] != "2")
        return false;
    line.baud = static_cast<int>(baud);
    line.parity = static_cast<char>(parity);
    line.dataBits = static_cast<int>(data);
    line.stopBits = fields[3] == "2" ? 2 : 1;
    return true;
}

bool CComPort::Configure(const std::string& mode)
{
    std::string dcb = std::string(PortName(m_nPort)) + mode;
    // The combined string is cut to 99 characters before parsing.
    if (dcb.size() > 99)
        dcb.resize(99);
    SerialLine line;
    // The mode is parsed before the open check, so a bad mode fails without touching the backend.
    bool ok = ParseMode(dcb, line) && IsOpen() && m_pBackend->SetLine(line);
    if (!ok) {
        // An open port is closed directly through the backend here, without the restore that Close
        // performs.
        if (IsOpen()) {
            m_dwLastError = m_pBackend->LastError();
            m_pBackend->Close();
        }
        ReportSetupError(m_services.LoadResString(IDS_CONFIGURE_FAILED) + dcb);
    }
    return ok;
}

void CComPort::Close()
{
    // A port without a backend closes silently, without any message.
    if (m_bNoPort)
        return;
    if (!IsOpen()) {
        ReportError(m_services.LoadResString(IDS_NOT_OPEN));
        return;
    }
    // A restore that fails after a read or write failed (an unplugged
    // adapter) is a consequence of that fault, which was reported already.
    if (!m_pBackend->Restore()) {
        m_dwLastError = m_pBackend->LastError();
        if (!m_bFault)
            ReportError(m_services.LoadResString(IDS_RESTORE_FAILED) + Reason(m_dwLastError));
    }
    m_pBackend->Close();
    // Bytes still buffered from the closed port are discarded.
    m_nRxBuffered = 0;
}

// Adds the line errors seen since the last query. Write and Read clear the
// flags first, so an error in any poll of a read fails that read even when a
// later poll is clean.
void CComPort::QueryLineState()
{
    if (m_pBackend)
        m_dwCommError |= m_pBackend->TakeLineErrors();
}

bool CComPort::Write(const uint8_t* src, int count, int timeoutMs)
{
    // The time-out is stored even when the count is refused, and it limits the polling of the next
    // Read.
    m_nTimeoutMs = timeoutMs;
    // An out-of-range count fails without any message or change to the fault flag.
    if (count < 0 || count > kTxBufSize)
        return false;
    m_nTxCount = count;
    std::copy(src, src + count, m_txBuf.begin());
    if (!IsOpen()) {
        m_dwLastError = EBADF;
        m_nTxCount = 0;
        return false;
    }
    // Bounded wait for the previous write to leave the transmitter; the write
    // below has its own time-out should the line still be busy.
    if (!m_bTxIdle) {
        m_pBackend->Drain(m_nTxDrainMs);
        m_bTxIdle = true;
    }
    // Error state is cleared so that only this write's errors decide the result.
    m_dwCommError = 0;
    m_dwLastError = 0;
    bool ok = m_pBackend->Write(m_txBuf.data(), count, WriteTimeout(count));
    if (!ok) {
        m_dwLastError = m_pBackend->LastError();
        QueryLineState();
        // EIO is reported when the backend gives no error code.
        ReportError(m_services.LoadResString(IDS_WRITE_FAILED) + Reason(m_dwLastError ? m_dwLastError : EIO));
    } else {
        m_bTxIdle = false;
        // The drain limit kept here bounds the wait of the next Write or transmit Flush.
        m_nTxDrainMs = WriteTimeout(count);
    }
    m_nTxCount = 0;
    // Line errors are collected after a successful write too, and any one of them fails the call.
    QueryLineState();
    ok = ok && m_dwCommError == 0 && m_dwLastError == 0;
    m_bFault = m_bFault || !ok;
    return ok;
}

bool CComPort::Read(uint8_t* dest, int count)
{
    if (count < 0 || count > kRxBufSize)
        return false;
    m_nRxWanted = count;
    // The first wait covers the expected transfer time. For example, 5 bytes at 1.04 ms per byte
    // sleep 5 ms after truncation.
    m_services.clock.Sleep(static_cast<uint32_t>(static_cast<float>(count) * m_fMsPerByte));
    m_dwCommError = 0;
    m_dwLastError = 0;
    uint32_t waited = 0;
    // Bytes left over from an earlier read count first. Only the sleeps are charged against the
    // budget from the last Write, not the time spent in backend reads.
    while (m_nRxBuffered < count && waited < static_cast<uint32_t>(m_nTimeoutMs)) {
        // Each poll may fill the rest of the buffer, so it can return more bytes than requested.
        int n = IsOpen() ? m_pBackend->Read(m_rxBuf.data() + m_nRxBuffered, kRxBufSize - m_nRxBuffered) : -1;
        if (n < 0) {
            // A failing device keeps failing: stop polling instead of spinning.
            QueryLineState();
            m_dwLastError = m_pBackend ? m_pBackend->LastError() : EBADF;
            if (m_dwLastError == 0)
                m_dwLastError = EIO;
            ReportError(m_services.LoadResString(IDS_READ_FAILED) + Reason(m_dwLastError));
            break;
        }
        m_nRxBuffered += n;
        QueryLineState();
        if (m_nRxBuffered < count) {
            // The sleep covers the missing bytes plus 10 ms. For example, 3 missing bytes at 1.04
            // ms per byte sleep 13 ms.
            auto ms = static_cast<uint32_t>(static_cast<float>(count - m_nRxBuffered) * m_fMsPerByte + 10.0f);
            m_services.clock.Sleep(ms);
            waited += ms;
        }
    }
    // Any line or device error fails the read without copying bytes into dest.
    if (m_dwCommError != 0 || m_dwLastError != 0) {
        m_bFault = true;
        return false;
    }
    // The buffered count is recorded before the requested bytes are taken out.
    m_nRxLast = m_nRxBuffered;
    if (m_nRxBuffered >= count) {
        std::copy(m_rxBuf.begin(), m_rxBuf.begin() + count, dest);
        // Surplus bytes move to the front of the buffer for the next Read.
        std::copy(m_rxBuf.begin() + count, m_rxBuf.begin() + m_nRxBuffered, m_rxBuf.begin());
        m_nRxBuffered -= count;
        return true;
    }
    // On a short read the partial bytes still reach dest, the input is discarded, and the message
    // shows received against requested.
    int got = m_nRxBuffered;
    std::copy(m_rxBuf.begin(), m_rxBuf.begin() + got, dest);
    Flush(true);
    ReportError(m_services.LoadResString(IDS_SHORT_READ) + std::to_string(got) + " "
        + m_services.LoadResString(IDS_SHORT_OF) + " " + std::to_string(count) + " "
        + m_services.LoadResString(IDS_SHORT_BYTES));
    return false;
}

bool CComPort::SetDTR(bool on)
{
    if (IsOpen() && m_pBackend->SetDTR(on))
        return true;
    if (m_pBackend)
        m_dwLastError = m_pBackend->LastError();
    // The message names the state that could not be set.
    ReportSetupError(m_services.LoadResString(on ? IDS_DTR_ON : IDS_DTR_OFF));
    return false;
}

bool CComPort::SetRTS(bool on)
{
    if (IsOpen() && m_pBackend->SetRTS(on))
        return true;
    if (m_pBackend)
        m_dwLastError = m_pBackend->LastError();
    ReportSetupError(m_services.LoadResString(on ? IDS_RTS_ON : IDS_RTS_OFF));
    return false;
}

void CComPort::SetBreak(bool on)
{
    // Break is set without reporting a failure.
    if (IsOpen())
        m_pBackend->SetBreak(on);
}

void CComPort::Flush(bool receiveSide)
{
    if (receiveSide) {
        if (IsOpen())
            m_pBackend->DiscardInput();
        m_nRxBuffered = 0;
    } else {
        // The transmitter counts as idle only when the drain finished within the last write's
        // limit.
        if (IsOpen() && !m_bTxIdle && m_pBackend->Drain(m_nTxDrainMs))
            m_bTxIdle = true;
        m_nTxCount = 0;
    }
}

void CComPort::ReportError(const std::string& msg)
{
    // The context is the object name set by SetContext before each transfer.
    ShowError(m_strContext, msg);
}

void CComPort::ReportSetupError(const std::string& msg)
{
    ShowError(m_services.LoadResString(IDS_SETUP_CONTEXT), msg);
}

// Every fault counts, shown or not: the restore failure at close is shown
// only when nothing went wrong before it.
void CComPort::ShowError(const std::string& context, const std::string& msg)
{
    m_bFault = true;
    if (!m_bShowMessages)
        return;
    // The message reads: heading, context label, context, then the message on a new line.
    std::string text = m_services.LoadResString(IDS_ERROR_HEAD) + m_services.LoadResString(IDS_ERROR_CONTEXT)
        + context + "\n" + msg;
    m_services.ui.AppMessageBox(text, MB_OK | MB_ICONSTOP);
}

std::string CComPort::Reason(int err) const
{
    // The reason text starts on its own line after text 22192.
    return "\n" + m_services.LoadResString(IDS_REASON) + SystemErrorText(m_services, err);
}
