/*
 * Moves device objects as blocks of 16-bit words over the setup protocol, one 5-byte frame per
 * word. For each word a request is written after both port sides are flushed and a pause, and the
 * reply is read within the budget passed to that write. Writes are checked against their echo and
 * then read back to verify the stored word. Failed words are retried with messages hidden until
 * the last attempt, and each success restarts the count. InitCommObject or InitFileObject creates
 * the port first. In file mode receives do nothing and write frames go as hex lines to the owner.
 */
#include "comm/CSetupProtokoll.h"

#include <cstdio>

#include "base/ProfileKeys.h"
#include "model/CArchive.h"
#include "model/COrvaObj.h"

namespace {

enum : unsigned {
    IDS_PROTOCOL_HEAD = 21489,
    IDS_PROTOCOL_OBJECT = 21490,
    IDS_ECHO_FUNCTION = 21499,
    IDS_ECHO_ADDRESS = 21500,
    IDS_ECHO_DATA = 21501,
    IDS_ECHO_CHECK = 21502,
    IDS_REPLY_FUNCTION = 21503,
    IDS_REPLY_ADDRESS = 21504,
    IDS_REPLY_CHECK = 21505,
    IDS_VERIFY_HEAD = 21528,
    IDS_VERIFY_TAIL = 21529,
};

} // namespace

CSetupProtokoll::CSetupProtokoll(CServices& services, SerialBackendFactory factory)
    : m_services(services)
    , m_factory(std::move(factory))
{
}

CSetupProtokoll::~CSetupProtokoll() = default;

bool CSetupProtokoll::InitCommObject()
{
    const char* baud = "9600";
    const char* parity = "n";
    const char* dataBits = "8";
    const char* stopBits = "1";
    // The profile holds the 1-based COM number. The default -1 becomes index -2, which SetPort
    // refuses with a message.
    m_nComPort = m_services.profile.GetInt(prof::kSecProtocol, prof::kKeyCom, -1);
    m_lBaud = 9600;
    // At 10 bits per byte, 9600 baud gives 10000 / 9600, about 1.04 ms per byte.
    m_fMsPerByte = 10000.0f / static_cast<float>(m_lBaud);
    m_nComPort -= 1;

    // Without a factory the port has no backend, so Open fails.
    m_pPort = std::make_unique<CComPort>(m_services, m_factory ? m_factory() : nullptr);
    m_pPort->SetShowMessages(m_bShowMessages);
    m_pPort->SetMsPerByte(m_fMsPerByte);
    char mode[40];
    // The mode comes out as "9600,n,8,1", and Configure prefixes it with the port name.
    std::snprintf(mode, sizeof mode, "%s,%s,%s,%s", baud, parity, dataBits, stopBits);
    // The steps stop at the first failure, and the port object is kept even then.
    bool ok = m_pPort->SetPort(m_nComPort) && m_pPort->Open() && m_pPort->Configure(mode)
        && m_pPort->SetDTR(true) && m_pPort->SetRTS(false);
    if (!ok)
        return false;
    // A one-second pause follows DTR on and RTS off before the first transfer.
    m_services.clock.Sleep(1000);
    return true;
}

bool CSetupProtokoll::InitFileObject()
{
    m_pPort = std::make_unique<CComPort>(m_services, nullptr);
    m_pPort->SetShowMessages(m_bShowMessages);
    // In file mode ReceiveBlock and ReceiveObject succeed without reading, and write frames go to
    // the owner's file.
    m_bFileMode = true;
    return true;
}

void CSetupProtokoll::SetShowMessages(bool show)
{
    m_bShowMessages = show;
    // The setting is passed on to the port so that its own messages follow the same rule.
    if (m_pPort)
        m_pPort->SetShowMessages(show);
}

bool CSetupProtokoll::ReceiveBlock(
    const std::string& name, uint8_t address, uint16_t length, std::vector<uint8_t>& bytes)
{
    // In file mode bytes is left untouched.
    if (m_bFileMode)
        return true;
    m_strObjectName = name;
    std::vector<uint8_t> read;
    if (!ReadBlock(read, length, address))
        return false;
    // Reads go by whole words, so an odd length fetches one byte too many. For example, length 5
    // reads three words (6 bytes), trimmed back to 5.
    read.resize(length);
    bytes = std::move(read);
    return true;
}

bool CSetupProtokoll::SendBlock(const std::string& name, uint8_t address, const std::vector<uint8_t>& bytes)
{
    m_strObjectName = name;
    return WriteBlock(bytes, static_cast<uint16_t>(bytes.size()), address);
}

bool CSetupProtokoll::NextAttempt(int& attempts, bool savedShow)
{
    // With kAttempts tries in all, messages return just before the last one. In quick mode they
    // stay hidden throughout, and m_nQuickAttempts sets the number of tries.
    ++attempts;
    if (m_bQuickMode)
        return m_nQuickAttempts > attempts;
    // Only the last attempt may show what went wrong.
    if (attempts == kAttempts - 1)
        SetShowMessages(savedShow);
    return attempts < kAttempts;
}

bool CSetupProtokoll::ReadBlock(std::vector<uint8_t>& out, uint16_t length, uint8_t address)
{
    m_nReadLength = length;
    m_template = SetupFrame::Make(SetupFrame::kRead, address, 0);
    m_request = m_template;
    m_nDone = 0;
    int attempts = 0;
    bool saved = m_bShowMessages;
    // Messages stay hidden during retries. The caller's setting returns at the last attempt and at
    // the end.
    SetShowMessages(false);
    while (m_nDone < length) {
        if (SendReadRequest() && ReceiveReadReply()) {
            // A success after failures restarts the count and hides messages again, giving each
            // word its full set of attempts.
            if (attempts > 0) {
                attempts = 0;
                SetShowMessages(false);
            }
            // The reply carries the word in bytes 2 and 3, appended in that order.
            out.push_back(m_reply.bytes[2]);
            out.push_back(m_reply.bytes[3]);
            m_nDone += 2;
            // The address advances by one per word, while the byte count advances by two.
            m_request.Address() += 1;
            if (!m_bQuickMode)
                ReportProgress();
        } else if (!NextAttempt(attempts, saved)) {
            break;
        }
    }
    SetShowMessages(saved);
    return m_nDone >= length;
}

bool CSetupProtokoll::WriteBlock(const std::vector<uint8_t>& in, uint16_t length, uint8_t address)
{
    auto word = [&](std::size_t pos) {
        // Missing bytes read as zero, so an odd block sends its last byte with a zero high byte.
        // For example, 3 bytes give word(2) = in[2].
        uint16_t lo = pos < in.size() ? in[pos] : 0;
        uint16_t hi = pos + 1 < in.size() ? in[pos + 1] : 0;
        return static_cast<uint16_t>(lo | (hi << 8));
    };
    m_nWriteLength = length;
    m_template = SetupFrame::Make(SetupFrame::kWrite, address, 0);
    m_request = m_template;
    m_request.SetData(word(0));
    m_nDone = 0;
    int attempts = 0;
    bool saved = m_bShowMessages;
    SetShowMessages(false);
    while (m_nDone < length) {
        bool good = SendWriteFrame();
        // In file mode the frame is only written to the file, with no echo or read-back.
        if (good && !m_bFileMode) {
            good = ReceiveWriteEcho();
            if (good) {
                // The read-back reuses the request with the read function, and the write function
                // is restored at once so that a retry sends a write again.
                m_request.Function() = SetupFrame::kRead;
                good = SendReadRequest() && ReceiveReadReply();
                m_request.Function() = m_template.Function();
                if (good && m_reply.Data() != m_request.Data()) {
                    ShowError(m_services.LoadResString(IDS_VERIFY_HEAD) + " "
                        + std::to_string(m_request.Address()) + " "
                        + m_services.LoadResString(IDS_VERIFY_TAIL));
                    good = false;
                }
            }
        }
        if (good) {
            if (attempts > 0) {
                attempts = 0;
                SetShowMessages(false);
            }
            m_request.Address() += 1;
            m_nDone += 2;
            m_request.SetData(word(m_nDone));
            // Write progress is reported in quick mode too, unlike read progress.
            ReportProgress();
        } else if (!NextAttempt(attempts, saved)) {
            break;
        }
    }
    SetShowMessages(saved);
    return m_nDone >= length;
}

bool CSetupProtokoll::SendRequest(int budgetMs)
{
    if (!m_pPort)
        return false;
    m_pPort->SetContext(m_strObjectName);
    // Leftover output is drained and stale input discarded before each request.
    m_pPort->Flush(false);
    m_pPort->Flush(true);
    m_services.clock.Sleep(kPauseMs);
    // The budget given to Write also bounds the polling of the Read that follows.
    return m_pPort->Write(m_request.bytes.data(), 5, budgetMs);
}

bool CSetupProtokoll::SendWriteFrame()
{
    // Seal runs before every send, after the function, address or data have changed.
    m_request.Seal();
    if (m_bFileMode) {
        std::string line = "KOPF ";
        char hex[4];
        for (uint8_t b : m_request.bytes) {
            // Each byte becomes two hex digits and a space, which fits hex with its terminator.
            std::snprintf(hex, sizeof hex, "%02X ", b);
            line += hex;
        }
        line += "\n";
        return m_pOwner && m_pOwner->WriteFileLine(line);
    }
    return SendRequest(kWriteBudgetMs);
}

bool CSetupProtokoll::SendReadRequest()
{
    m_request.Seal();
    return SendRequest(m_bQuickMode ? kQuickBudgetMs : kReadBudgetMs);
}

bool CSetupProtokoll::ReceiveWriteEcho()
{
    return ReceiveReply(true);
}

bool CSetupProtokoll::ReceiveReadReply()
{
    return ReceiveReply(false);
}

// Reads the 5-byte reply and checks it against the request: an echo must
// repeat the request exactly, a read reply must carry the same function and
// address and its own check byte. The first fault found is shown.
bool CSetupProtokoll::ReceiveReply(bool echo)
{
    if (!m_pPort)
        return false;
    m_pPort->SetContext(m_strObjectName);
    // A failed read has already been reported by the port when messages are on.
    if (!m_pPort->Read(m_reply.bytes.data(), 5))
        return false;
    unsigned fault = 0;
    if (m_reply.Function() != m_request.Function())
        fault = echo ? IDS_ECHO_FUNCTION : IDS_REPLY_FUNCTION;
    else if (m_reply.Address() != m_request.Address())
        fault = echo ? IDS_ECHO_ADDRESS : IDS_REPLY_ADDRESS;
    else if (echo && m_reply.Data() != m_request.Data())
        fault = IDS_ECHO_DATA;
    else if (echo ? m_reply.Check() != m_request.Check() : !m_reply.SumOk())
        fault = echo ? IDS_ECHO_CHECK : IDS_REPLY_CHECK;
    // Zero means no mismatch, since every text id is nonzero.
    if (fault) {
        ShowError(m_services.LoadResString(fault));
        return false;
    }
    return true;
}

void CSetupProtokoll::ReportProgress()
{
    if (m_pOwner && m_bReportProgress)
        m_pOwner->Progress(m_nDone);
}

void CSetupProtokoll::ShowError(const std::string& msg)
{
    if (!m_bShowMessages)
        return;
    std::string text = m_services.LoadResString(IDS_PROTOCOL_HEAD)
        + m_services.LoadResString(IDS_PROTOCOL_OBJECT) + m_strObjectName + "\n" + msg;
    // A read or send failure is not shown here, because the port has its own messages.
    m_services.ui.MessageBox(text, MB_OK | MB_ICONSTOP);
}

bool CSetupProtokoll::ReceiveObject(COrvaObj* obj)
{
    if (m_bFileMode)
        return true;
    if (!obj)
        return false;
    std::vector<uint8_t> bytes;
    if (!ReceiveBlock(obj->GetDisplayName(m_services), obj->GetStartAddress(), obj->GetBlockSize(), bytes))
        return false;
    // The received bytes are deserialized into the object, and an archive exception makes the
    // receive fail.
    CArchive ar(std::move(bytes));
    ar.SetServices(&m_services);
    try {
        obj->SerializeBlock(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

bool CSetupProtokoll::SendObject(COrvaObj* obj)
{
    if (!obj)
        return false;
    CArchive ar;
    ar.SetServices(&m_services);
    obj->SerializeBlock(ar);
    std::vector<uint8_t> bytes = ar.Data();
    // An object that does not provide its whole window sends nothing rather
    // than zeros in place of the missing bytes.
    if (bytes.size() < obj->GetBlockSize())
        return false;
    // Bytes past the object's window are cut off.
    bytes.resize(obj->GetBlockSize());
    return SendBlock(obj->GetDisplayName(m_services), obj->GetStartAddress(), bytes);
}
