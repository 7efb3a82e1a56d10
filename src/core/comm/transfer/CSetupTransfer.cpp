/*
 * Runs a whole-setup receive or send as a list of steps from CTransStepList and keeps what the
 * steps share: the container, the protocol, the current object's name, the transmitter's
 * configuration and the backup. BeginReceive or BeginSend builds the list and opens the progress,
 * and Step runs one unit after a cancel check. End closes the progress, judges how far a send got
 * into the transmitter and restores an unfinished receive; Receive and Send call all three.
 * MakeKal3File runs the send list with the protocol in file mode, collects the text in memory and
 * writes it only after the list has finished.
 */
#include "comm/transfer/CSetupTransfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CTransStepList.h"
#include "model/CKundLinData.h"
#include "model/CObjContainer.h"
#include "model/CProgrammVersion.h"
#include "model/FileMessage.h"

namespace {

enum : unsigned {
    IDS_RECEIVE_TITLE = 22080,
    IDS_RECEIVE_RUNNING = 22081,
    IDS_SEND_TITLE = 22082,
    IDS_SEND_RUNNING = 22083,
    IDS_KONFIG_READ_1 = 22084,
    IDS_KONFIG_READ_2 = 22085,
    IDS_KONFIG_READ_3 = 22086,
    IDS_OBJECT_ERROR = 22087,
    IDS_FORMAT_ERROR = 22088,
    IDS_FORMAT_HEAD = 22089,
    IDS_ASK_CONTINUE = 22090,
    IDS_ASK_CANCEL = 22091,
    IDS_SEND_INCOMPLETE = 23003,
    IDS_SEND_COMPLETE_CANCELLED = 23005,
};

constexpr unsigned kHelpKonfigRead = 250;
constexpr const char* kExceptionText = "Ausnahmefehler während der Erzeugung Kal3-File.\n";
constexpr const char* kKal3Done = "Kal3-File wurde erfolgreich erzeugt.\n";
// Largest setup file the copy takes (as the document's reader).
constexpr std::size_t kMaxSetupSize = 1u << 20;

std::string Upper(std::string s)
{
    // Used to compare paths without regard to case.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Replaces the next "%s" or "%1"/"%2" placeholder of text by arg.
void Insert(std::string& text, std::size_t& from, const std::string& arg)
{
    // Searching on from the end of the last insertion keeps a '%' inside an argument from being
    // replaced. Example: "%s: %s" with A and B gives "A: B".
    std::size_t pos = from;
    while ((pos = text.find('%', pos)) != std::string::npos && pos + 1 < text.size()) {
        char c = text[pos + 1];
        if (c == 's' || (c >= '1' && c <= '9')) {
            text.replace(pos, 2, arg);
            from = pos + arg.size();
            return;
        }
        ++pos;
    }
    // Without a placeholder, the argument is appended.
    text += arg;
    from = text.size();
}

} // namespace

CSetupTransfer::CSetupTransfer(CServices& services, CObjContainer* objects, CSetupProtokoll* protocol)
    : m_services(services)
    , m_pObjects(objects)
    , m_pProtocol(protocol)
    , m_nTotal(objects ? static_cast<int>(objects->TotalBlockSize()) : 0)
{
    // Makes this transfer the protocol's owner until the destructor releases it.
    if (m_pProtocol)
        m_pProtocol->SetOwner(this);
}

CSetupTransfer::~CSetupTransfer()
{
    // The connection outlives this controller: it must not report to it any more.
    if (m_pProtocol && m_pProtocol->GetOwner() == this)
        m_pProtocol->SetOwner(nullptr);
}

std::string CSetupTransfer::GetTitle(int phase) const
{
    // Phase 0 gives the title and any other phase the running text; Begin opens the progress with
    // phase 1.
    unsigned id = m_nMode == kReceive ? (phase == 0 ? IDS_RECEIVE_TITLE : IDS_RECEIVE_RUNNING)
                                      : (phase == 0 ? IDS_SEND_TITLE : IDS_SEND_RUNNING);
    return m_services.LoadResString(id);
}

void CSetupTransfer::SetShowMessages(bool show)
{
    m_bShowMessages = show;
    // Also passed to the protocol, so its own messages follow the same setting.
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(show);
}

bool CSetupTransfer::Receive()
{
    if (!BeginReceive())
        return false;
    // Each Step runs one unit and a false ends the loop; End says whether the list finished.
    while (Step()) { }
    return End();
}

bool CSetupTransfer::Send()
{
    if (!BeginSend())
        return false;
    while (Step()) { }
    return End();
}

bool CSetupTransfer::BeginReceive()
{
    // Refused without a container or a protocol, and while a transfer runs.
    if (!m_pObjects || !m_pProtocol || m_bRunning)
        return false;
    m_nMode = kReceive;
    m_services.ui.BeginWaitCursor();
    // Taken before any step changes the objects; Restore copies it back.
    Backup();
    SetShowMessages(true);
    return Begin(CTransStepList::MakeReceiveList(this));
}

bool CSetupTransfer::BeginSend()
{
    if (!m_pObjects || !m_pProtocol || m_bRunning)
        return false;
    m_nMode = kSend;
    m_services.ui.BeginWaitCursor();
    SetShowMessages(true);
    return Begin(CTransStepList::MakeSendList(this));
}

bool CSetupTransfer::Begin(std::unique_ptr<CTransStepList> steps)
{
    // The transfer owns the list. m_pSteps is the pointer that Step and Progress use, which lets
    // MakeKal3File set a list of its own.
    m_pOwnSteps = std::move(steps);
    m_nTotal = m_pOwnSteps->GetTotal();
    m_pSteps = m_pOwnSteps.get();
    m_bCancel = false;
    // -1 matches no percentage, so the first Progress always reaches the sink.
    m_nPercent = -1;
    // Ends the wait cursor begun by BeginReceive or BeginSend.
    m_services.ui.EndWaitCursor();
    m_services.ui.BeginProgress(GetTitle(1));
    m_bRunning = true;
    return true;
}

bool CSetupTransfer::End()
{
    if (!m_bRunning)
        return false;
    m_bRunning = false;
    m_services.ui.EndProgress();
    m_pSteps = nullptr;
    // Read before the list is freed below.
    const bool finished = m_pOwnSteps && m_pOwnSteps->IsFinished();
    m_deviceWrite = DeviceWrite::kNothing;
    // Only a real send is classified. Reaching kSendWritten counts as complete, a started step
    // past kFirstSendWrite counts as incomplete, and anything earlier counts as nothing written.
    if (m_nMode == kSend && !m_bKal3 && m_pOwnSteps) {
        if (finished || m_pOwnSteps->GetIndex() >= CTransStepList::kSendWritten)
            m_deviceWrite = DeviceWrite::kComplete;
        else if (m_pOwnSteps->GetStarted() > CTransStepList::kFirstSendWrite)
            m_deviceWrite = DeviceWrite::kIncomplete;
    }
    // A send that stopped once writing had begun leaves the transmitter with
    // part of the new setup: the user has to send again. One stopped after
    // the last word says that the transmitter holds the whole setup.
    if (!finished && m_deviceWrite == DeviceWrite::kIncomplete)
        m_services.ui.AppMessageBox(
            m_services.LoadResString(IDS_SEND_INCOMPLETE), MB_OK | MB_ICONEXCLAMATION);
    else if (!finished && m_deviceWrite == DeviceWrite::kComplete)
        m_services.ui.AppMessageBox(
            m_services.LoadResString(IDS_SEND_COMPLETE_CANCELLED), MB_OK | MB_ICONINFORMATION);
    m_pOwnSteps.reset();
    // A receive that ends early, also by a confirmed cancel, leaves the
    // document's objects as they were.
    if (!finished && m_nMode == kReceive && !m_bKal3)
        Restore();
    // True only when every step finished; a cancel or a failure gives false.
    return finished;
}

bool CSetupTransfer::Step()
{
    // Without a list (before Begin or after End) the loop ends at once.
    if (!m_pSteps)
        return false;
    if (m_bRunning && m_services.ui.CancelRequested())
        m_bCancel = true;
    // A cancel requested at the interface or flagged by Progress is put to the user first; No
    // clears it and the unit runs.
    if (m_bCancel) {
        if (m_services.ui.AppMessageBox(m_services.LoadResString(IDS_ASK_CANCEL), MB_YESNO | MB_ICONQUESTION)
            == IDYES)
            return false;
        m_bCancel = false;
    }
    if (!m_pSteps->ExecuteNext())
        return false;
    // Read again because a step can change the list's total.
    m_nTotal = m_pSteps->GetTotal();
    Progress(0);
    return true;
}

// extra adds the bytes of the unit in progress. Example: a total of 200, done 50 and extra 30 give
// 40 percent. The sink hears only changes, but the progress display is set on every call.
void CSetupTransfer::Progress(uint16_t extra)
{
    if (!m_pSteps)
        return;
    m_nDone = m_pSteps->GetDone();
    // Before Begin or after End the done count is still taken, but nothing is shown.
    if (!m_bRunning || m_nTotal <= 0)
        return;
    int percent = std::clamp((extra + m_nDone) * 100 / m_nTotal, 0, 100);
    if (percent != m_nPercent && m_progressSink)
        m_progressSink(percent);
    m_nPercent = percent;
    m_services.ui.SetProgress(percent);
    if (m_services.ui.CancelRequested())
        m_bCancel = true;
}

bool CSetupTransfer::WriteFileLine(const std::string& line)
{
    // Nothing is collected without an open buffer or after a file error.
    if (!m_pKal3File || m_bKal3FileError)
        return false;
    std::string text = line;
    // One trailing newline becomes CRLF: "ENDE\n" is stored as "ENDE\r\n", and a line without a
    // newline gains the CRLF.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    text += "\r\n";
    *m_pKal3File += text;
    return true;
}

bool CSetupTransfer::ReadDeviceKonfig()
{
    // Made once per transfer with the container's version, then reused by later reads.
    if (!m_pDeviceKonfig) {
        m_pDeviceKonfig = std::make_unique<CGeraeteKonfig>();
        if (m_pObjects)
            m_pDeviceKonfig->SetVersion(m_pObjects->GetVersion());
    }
    m_strCurrent = m_pDeviceKonfig->GetDisplayName(m_services);
    // The protocol's own messages are off during the read; a failure shows the three-part message
    // below instead, with help entry kHelpKonfigRead.
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(false);
    bool ok = true;
    // For the calibration file there is no transmitter, so the default object is checked as it is.
    if (!m_bKal3) {
        ok = m_pProtocol && m_pProtocol->ReceiveObject(m_pDeviceKonfig.get());
        if (!ok)
            m_services.ui.AppMessageBox(m_services.LoadResString(IDS_KONFIG_READ_1)
                    + m_services.LoadResString(IDS_KONFIG_READ_2)
                    + m_services.LoadResString(IDS_KONFIG_READ_3),
                MB_OK | MB_ICONSTOP, kHelpKonfigRead);
    }
    if (ok)
        ok = m_pDeviceKonfig->CheckSupported(m_bShowMessages ? m_explain : CGeraeteKonfig::Explain {});
    if (m_pProtocol)
        m_pProtocol->SetShowMessages(true);
    return ok;
}

void CSetupTransfer::ShowObjectError(const std::string& text)
{
    if (m_bShowMessages)
        m_services.ui.AppMessageBox(m_services.LoadResString(IDS_OBJECT_ERROR) + text, MB_OK | MB_ICONSTOP);
}

void CSetupTransfer::ShowFormatError(const std::string& text)
{
    if (!m_bShowMessages)
        return;
    std::string format = m_services.LoadResString(IDS_FORMAT_ERROR);
    std::size_t from = 0;
    // The current name and the text are each cut to 30 characters, and the whole message to 299.
    Insert(format, from, m_strCurrent.substr(0, 30));
    Insert(format, from, text.substr(0, 30));
    m_services.ui.AppMessageBox(
        m_services.LoadResString(IDS_FORMAT_HEAD) + format.substr(0, 299), MB_OK | MB_ICONSTOP);
}

bool CSetupTransfer::AskContinue(const std::string& text)
{
    // Asked even when messages are off; true only for Yes.
    return m_services.ui.AppMessageBox(m_services.LoadResString(IDS_ASK_CONTINUE) + text, MB_YESNO) == IDYES;
}

bool CSetupTransfer::Backup()
{
    if (!m_pObjects)
        return false;
    // The backup has its own version object and one object of each further class in the container,
    // so CopyObjects can match the objects by class.
    m_pBackup = std::make_unique<CObjContainer>(m_services.profile);
    m_pBackup->CreateVersion(CProgrammVersion::kClass);
    for (const auto& [name, obj] : m_pObjects->Entries())
        if (obj != m_pObjects->GetVersion())
            m_pBackup->AddObject(obj->GetClassDescriptor());
    CopyObjects(*m_pBackup, *m_pObjects);
    return true;
}

bool CSetupTransfer::Restore()
{
    if (!m_pObjects || !m_pBackup)
        return false;
    // Without a backup, nothing changes and false is returned.
    CopyObjects(*m_pObjects, *m_pBackup);
    return true;
}

void CSetupTransfer::CopyObjects(CObjContainer& target, const CObjContainer& source)
{
    target.AssignFrom(source);
    // The views copy through their setters, which may rewrite derived bytes
    // of the blocks they show; the data objects are put back last.
    for (const auto& [name, obj] : target.Entries()) {
        // Data objects are those with a block, plus the customer linearization table.
        bool data = obj->GetBlockSize() > 0 || name == CKundLinData::kClass.name;
        // Only objects that the source also has are put back.
        if (COrvaObj* saved = source.FindObject(obj->GetClassDescriptor()); data && saved)
            obj->Assign(*saved);
    }
}

bool CSetupTransfer::BuildKal3FileName(
    std::string& out, const std::string& path, const std::string& extension)
{
    std::string folder = m_services.profile.GetString(prof::kSecIntern, prof::kKeyOdTransPath, "");
    // With no folder setting the file cannot be placed, so the call is reported and refused.
    if (folder.empty()) {
        ShowObjectError("Eintrag [ORVA_INTERN] OD_TRANS_PATH in QSNK11.ini ist ungültig.\n");
        return false;
    }
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The extension replaces everything from the first dot: "/a/setup.v2.dat" with ".txt" gives
    // "setup.txt" in the folder. An empty extension keeps the name.
    if (!extension.empty())
        name = name.substr(0, name.find('.')) + extension;
    if (name.empty()) {
        ShowObjectError("Kal3-Dateiname ist leer.\n");
        return false;
    }
    out = folder + "/" + name;
    return true;
}

bool CSetupTransfer::OpenKal3File(const std::string& path)
{
    // Already collecting, so the open buffer is kept.
    if (m_pKal3File)
        return true;
    std::string full;
    if (!BuildKal3FileName(full, path, ".txt"))
        return false;
    // Nothing is created yet: the text is collected and written once complete,
    // so a failure never leaves an empty or partial file.
    int err = 0;
    if (!SafeFile::CheckTarget(full, err)) {
        ShowObjectError(
            "Datei " + full + " kann nicht angelegt werden.\n" + FileMessage::Reason(m_services, err) + "\n");
        return false;
    }
    // Kept for CommitKal3File.
    m_strKal3Path = full;
    m_pKal3File = std::make_unique<std::string>();
    return true;
}

bool CSetupTransfer::WriteKal3Header()
{
    // A default configuration object supplies the values from GetTypeNumber and GetENumber, each
    // written in brackets.
    CGeraeteKonfig standard;
    WriteFileLine("[" + standard.GetTypeNumber() + "]\n");
    WriteFileLine("[" + standard.GetENumber() + "]\n");
    return true;
}

bool CSetupTransfer::CommitKal3File()
{
    int err = 0;
    // Without a buffer nothing is written and the failure is reported. The buffer is freed either
    // way, so a later OpenKal3File starts afresh.
    bool ok = m_pKal3File && SafeFile::Write(m_strKal3Path, *m_pKal3File, err);
    if (!ok)
        ShowObjectError("Datei " + m_strKal3Path + " kann nicht angelegt werden.\n"
            + FileMessage::Reason(m_services, err) + "\n");
    m_pKal3File.reset();
    return ok;
}

bool CSetupTransfer::DeleteKal3File(const std::string& path)
{
    std::string full;
    bool built = BuildKal3FileName(full, path, ".txt");
    // Only a regular file is removed: a link, FIFO or device under that name
    // stays. A file that was never written is not there to remove; after a
    // failed open the removal fails as it always has and reports the failure.
    bool collected = m_pKal3File != nullptr;
    m_pKal3File.reset();
    struct stat st { };
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (std::remove(full.c_str()) != 0)
            m_bKal3FileError = true;
    } else if (!collected) {
        m_bKal3FileError = true;
    }
    // Returns whether the name could be built, not whether anything was removed; failures show in
    // m_bKal3FileError.
    return built;
}

bool CSetupTransfer::CopySetupFile(const std::string& path)
{
    std::string target;
    // With an empty extension, the setup keeps its own name in the folder.
    if (!BuildKal3FileName(target, path, ""))
        return false;
    // Same path apart from case: the file is already there.
    if (Upper(path) == Upper(target))
        return true;
    // Another spelling of the same file: copying would truncate the setup itself.
    std::error_code ec;
    if (std::filesystem::equivalent(path, target, ec))
        return true;
    std::vector<uint8_t> data;
    int err = 0;
    // Files larger than kMaxSetupSize are not copied. A failure sets m_bKal3FileError and still
    // returns true; MakeKal3File reads the flag.
    if (!SafeFile::Read(path, kMaxSetupSize, data, err) || !SafeFile::Write(target, data, err)) {
        ShowObjectError("Datei " + target + " kann nicht angelegt werden.\n"
            + FileMessage::Reason(m_services, err) + "\n");
        m_bKal3FileError = true;
    }
    return true;
}

bool CSetupTransfer::MakeKal3File(const std::string& path)
{
    m_bKal3 = true;
    m_nMode = kSend;
    m_bKal3FileError = false;
    // Without a connection, a protocol of its own serves, kept in m_pFileProtocol.
    if (!m_pProtocol) {
        m_pFileProtocol = std::make_unique<CSetupProtokoll>(m_services, nullptr);
        m_pProtocol = m_pFileProtocol.get();
        m_pProtocol->SetOwner(this);
    }
    SetShowMessages(true);
    bool result = false;
    if (OpenKal3File(path)) {
        WriteKal3Header();
        // Puts the protocol in file mode before the send list runs.
        m_pProtocol->InitFileObject();
        auto steps = CTransStepList::MakeSendList(this);
        m_nTotal = steps->GetTotal();
        // Set directly, without Begin: no progress is opened and m_bRunning stays false, so Step
        // does not poll for a cancel and Progress shows nothing.
        m_pSteps = steps.get();
        m_services.ui.BeginWaitCursor();
        while (Step()) { }
        m_services.ui.EndWaitCursor();
        m_pSteps = nullptr;
        bool finished = steps->IsFinished();
        // Written before the outcome is acted on; a discarded buffer takes it along.
        WriteFileLine("ENDE\n");
        if (!finished) {
            DeleteKal3File(path);
        } else if (!CommitKal3File()) {
            m_bKal3FileError = true;
        } else {
            // Runs only after the text file has been written; a copy failure shows through the
            // flag.
            CopySetupFile(path);
            result = !m_bKal3FileError;
            // Shown once the file really is there.
            if (result)
                m_services.ui.AppMessageBox(kKal3Done, MB_OK | MB_ICONINFORMATION);
        }
    } else {
        DeleteKal3File(path);
    }
    // A file error (writing, copying, or removing after a failure) ends it.
    if (m_bKal3FileError) {
        m_services.ui.AppMessageBox(kExceptionText, MB_OK | MB_ICONSTOP);
        result = false;
    }
    // Reset so the same transfer can run a real send or receive afterwards.
    m_bKal3 = false;
    return result;
}
