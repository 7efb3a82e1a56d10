/*
 * The setup document owns the object container, the tag header, the file info and its text, and
 * ties them to files, the undo list, the computation and the observers. Loading reads into
 * temporaries, takes them over only after the container read succeeded, then registers the fixed
 * sections and restamps; saving serializes into a byte buffer that SafeFile writes. An edit runs
 * BeginChange, a dialog callback, a recompute for computation inputs that reverts on failure, and
 * OnDataChanged, which commits the undo step unless m_bRecordUndo was cleared for that one change.
 * State changes reach the observers as bit sets.
 */
#include "model/OrSetup_482_Doc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

#include "base/Brand.h"
#include "base/Cp1252.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CAusgangData.h"
#include "model/CDocObserver.h"
#include "model/CEingangData.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CProgrammVersion.h"
#include "model/CShortDate.h"
#include "model/CTagNrData.h"
#include "model/FileMessage.h"
#include "model/MessageFormat.h"
#include "model/SetupComputation.h"
#include "model/SetupDocHost.h"
#include "model/TransferController.h"

namespace {

constexpr const char* kDamaged = "Unerwartetes Dateiformat.";
constexpr unsigned IDS_WRITE_PROTECTED = 23002;

// Classes that RegisterObjects adds to the container, in this order, after every new or loaded
// document.
const CClassDescriptor* const kRegistered[] = {
    &CGeraeteKonfig::kClass,
    &CKonfigParamData::kClass,
    &CKundLinData::kClass,
    &CTagNrData::kClass,
    &CEingangData::kClass,
    &CAusgangData::kClass,
    &CKundLinMani::kClass,
};

std::string FileTitle(const std::string& path)
{
    return FileMessage::Title(path);
}

} // namespace

OrSetup_482_Doc::OrSetup_482_Doc(
    CServices& services, SetupDocHost* host, TransferController* transfer, SetupComputation* computation)
    : m_services(services)
    , m_pHost(host)
    , m_pTransfer(transfer)
    , m_pComputation(computation)
    , m_objects(services.profile)
{
}

OrSetup_482_Doc::~OrSetup_482_Doc()
{
    // NotifyClosed sends its notice at most once, so a close already reported is not repeated
    // here.
    NotifyClosed();
}

void OrSetup_482_Doc::AddObserver(CDocObserver* observer)
{
    // Null and already registered observers are ignored, so each one gets every notice once.
    if (observer && !HasObserver(observer))
        m_observers.push_back(observer);
}

void OrSetup_482_Doc::RemoveObserver(CDocObserver* observer)
{
    std::erase(m_observers, observer);
}

bool OrSetup_482_Doc::HasObserver(const CDocObserver* observer) const
{
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void OrSetup_482_Doc::Notify(unsigned changes)
{
    // A copy, since an observer may unregister itself or another one; one
    // removed meanwhile is not told any more.
    const std::vector<CDocObserver*> observers = m_observers;
    for (CDocObserver* o : observers)
        if (HasObserver(o))
            o->OnDocumentChanged(*this, changes);
}

void OrSetup_482_Doc::NotifyClosed()
{
    if (std::exchange(m_bClosedSent, true))
        return;
    Notify(kDocClosed);
}

void OrSetup_482_Doc::SetModifiedFlag(bool modified)
{
    // Setting the flag it already has sends no notice.
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    Notify(kDocModifiedFlag);
}

void OrSetup_482_Doc::SetPathName(const std::string& path)
{
    m_strPathName = path;
    Notify(kDocTitle);
}

void OrSetup_482_Doc::SetTitle(const std::string& title)
{
    m_strTitle = title;
    Notify(kDocTitle);
}

void OrSetup_482_Doc::SetPathAndTitle(const std::string& path)
{
    m_strPathName = path;
    // The title is the part after the last '/', as FileMessage::Title computes it.
    m_strTitle = FileTitle(path);
    Notify(kDocTitle);
}

bool OrSetup_482_Doc::IsSecondBrand() const
{
    return IsForeignLanguage(m_services.strings);
}

std::string OrSetup_482_Doc::AppName() const
{
    return ProductTitle(IsSecondBrand());
}

void OrSetup_482_Doc::SetOrigin(bool isNew, bool fromDevice, bool fromFile)
{
    m_bNew = isNew;
    m_bFromDevice = fromDevice;
    m_bFromFile = fromFile;
}

void OrSetup_482_Doc::DeleteContents()
{
    m_objects.DeleteAll();
}

bool OrSetup_482_Doc::OnNewDocument()
{
    // Old contents go first; the version object is created before RegisterObjects adds the fixed
    // sections, and the new document counts as modified.
    DeleteContents();
    m_strPathName.clear();
    m_dateiInfo.SetDefaults(IsSecondBrand(), m_dateiInfo.GetToday(m_services));
    m_dateiInfoText.SetDefaults();
    m_tagKopf.SetDefaults();
    CProgrammVersion* version = m_objects.CreateVersion(CProgrammVersion::kClass);
    version->SetProgramDefaults(IsSecondBrand());
    RegisterObjects();
    SetOrigin(true, false, false);
    // Set so the first edit of the new document is recorded for undo.
    m_bRecordUndo = true;
    SetModifiedFlag(true);
    Notify(kDocDataChanged | kDocTitle);
    return true;
}

void OrSetup_482_Doc::RegisterObjects()
{
    for (const CClassDescriptor* cls : kRegistered)
        m_objects.AddObject(*cls);
    // The tag header's Serialize looks up the configuration block with Find when storing; the
    // container is given to it as provider.
    m_tagKopf.SetProvider(&m_objects);
}

COrvaObj* OrSetup_482_Doc::FindObject(const CClassDescriptor& cls)
{
    // The info text lives outside the container, so lookups for its class are answered here.
    if (&cls == &CDateiInfoTextData::kClass)
        return &m_dateiInfoText;
    return m_objects.FindObject(cls);
}

CKonfigParamData* OrSetup_482_Doc::GetKonfig()
{
    return dynamic_cast<CKonfigParamData*>(m_objects.FindObject(CKonfigParamData::kClass));
}

void OrSetup_482_Doc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Order written: tag header, file info, info text, container; the loading branch reads in
        // the same order.
        m_tagKopf.Serialize(ar);
        m_dateiInfo.Serialize(ar);
        m_dateiInfoText.Serialize(ar);
        m_objects.Serialize(ar);
        SetStoredMarker(true);
        return;
    }
    // The container keeps its contents when reading fails; the raw blocks
    // before it are taken over only after it succeeded.
    CTagNrKopf tag;
    CDateiInfo info;
    CDateiInfoTextData text;
    tag.Serialize(ar);
    info.Serialize(ar);
    text.Serialize(ar);
    m_objects.Serialize(ar);
    m_tagKopf.Assign(tag);
    m_dateiInfo.Assign(info);
    m_dateiInfoText.Assign(text);
    // Only reached after the whole read succeeded: the sections are registered again, the program
    // stamp renewed and program defaults set for the current brand.
    RegisterObjects();
    m_dateiInfo.RestampProgram();
    m_objects.GetVersion()->SetProgramDefaults(IsSecondBrand());
}

std::vector<uint8_t> OrSetup_482_Doc::SaveToBytes(const std::string& path)
{
    CArchive ar;
    ar.SetServices(&m_services);
    ar.SetSecondBrand(IsSecondBrand());
    ar.SetFilePath(path);
    Serialize(ar);
    // Serialize is not guarded here, so a CArchiveException reaches the caller.
    return ar.Data();
}

bool OrSetup_482_Doc::LoadFromBytes(std::vector<uint8_t> data, const std::string& path)
{
    CArchive ar(std::move(data));
    ar.SetServices(&m_services);
    ar.SetSecondBrand(IsSecondBrand());
    ar.SetFilePath(path);
    Serialize(ar);
    // Always true; a failed read arrives as a CArchiveException from Serialize, which
    // OnOpenDocument catches.
    return true;
}

void OrSetup_482_Doc::ReportFileError(const std::string& path, int err, bool saving)
{
    m_services.ui.AppMessageBox(FileMessage::Text(m_services, path, err, saving), MB_OK | MB_ICONEXCLAMATION);
}

bool OrSetup_482_Doc::OnOpenDocument(const std::string& path)
{
    // The tag display is hidden first, also when the open then fails.
    UpdateTagDisplay(false);
    std::vector<uint8_t> data;
    int err = 0;
    // Reading is capped at kMaxFileSize; a refusal with EFBIG shows the damaged-format text, any
    // other error the file-system message.
    if (!SafeFile::Read(path, kMaxFileSize, data, err)) {
        // Program messages: a silent run learns of the refusal from the result.
        if (err == EFBIG)
            m_services.ui.AppMessageBox(kDamaged, MB_OK | MB_ICONEXCLAMATION);
        else
            ReportFileError(path, err, false);
        return false;
    }
    try {
        // An empty file holds no setup; reading it fails like a truncated one.
        LoadFromBytes(std::move(data), path);
    } catch (const CArchiveException& e) {
        // A cause of rejected shows nothing here; any other archive failure shows the
        // damaged-format text, and in both cases the document keeps its previous state.
        if (e.GetCause() != CArchiveException::rejected)
            m_services.ui.AppMessageBox(kDamaged, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Only a complete read marks the document clean, file-based and named after the path.
    SetModifiedFlag(false);
    m_bRecordUndo = true;
    SetOrigin(false, false, true);
    SetPathAndTitle(path);
    Notify(kDocDataChanged);
    return true;
}

bool OrSetup_482_Doc::OnSaveDocument(const std::string& path, bool reportErrors)
{
    return Save(path, reportErrors, true);
}

bool OrSetup_482_Doc::Save(const std::string& path, bool reportErrors, bool replace)
{
    std::vector<uint8_t> data = SaveToBytes(path);
    int err = 0;
    // replace chooses SafeFile::Write, which may replace an existing file, over WriteNew, which
    // OnLibrarySave uses so that an existing file is never saved over.
    if (!(replace ? SafeFile::Write(path, data, err) : SafeFile::WriteNew(path, data, err))) {
        if (reportErrors)
            ReportFileError(path, err, true);
        return false;
    }
    // The modified flag is cleared only after the write succeeded.
    SetModifiedFlag(false);
    // The save's result does not depend on the calibration file.
    if (m_pTransfer && m_services.profile.GetInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 0) == 1)
        m_pTransfer->MakeKal3File(m_objects, path);
    return true;
}

bool OrSetup_482_Doc::SaveModified(bool named)
{
    // An unmodified document needs no question and lets the caller go on.
    if (!IsModified())
        return true;
    const std::string question = m_services.LoadResString(21617);
    int answer = m_services.ui.AppMessageBox(
        named ? GetTitle() + ":\n" + question : question, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    return DoFileSave();
}

bool OrSetup_482_Doc::DoFileSave()
{
    // An empty or unwritable path leads to Save As; the reason is shown only when a file exists
    // under that path.
    if (!SafeFile::IsWritable(m_strPathName)) {
        // A file that is there but cannot be written: the user learns why
        // Save As opens instead.
        struct stat st { };
        if (!m_strPathName.empty() && ::stat(m_strPathName.c_str(), &st) == 0)
            m_services.ui.AppMessageBox(
                FileMessage::Title(m_strPathName) + " " + m_services.LoadResString(IDS_WRITE_PROTECTED),
                MB_OK | MB_ICONEXCLAMATION);
        return DoSaveAs();
    }
    if (!OnSaveDocument(m_strPathName))
        return false;
    // m_strLastSaved and the saved notice follow only a successful write.
    m_strLastSaved = m_strPathName;
    Notify(kDocSaved);
    return true;
}

std::string OrSetup_482_Doc::GetProposedSaveName() const
{
    // Takes the first eight Windows-1252 bytes of the title, cut at the first blank, '#', '%',
    // ';', '/' or '\', plus kExtension: "Tank 12" gives "Tank", "Reactor12345" gives "Reactor1". A
    // title with an unstorable character gives only the extension.
    std::string title = m_strTitle;
    auto enc = cp1252::FromUtf8(title);
    std::string name = enc ? enc->substr(0, 8) : std::string();
    std::size_t cut = name.find_first_of(" #%;/\\");
    if (cut != std::string::npos)
        name.resize(cut);
    return cp1252::ToUtf8(name) + kExtension;
}

bool OrSetup_482_Doc::DoSaveAs()
{
    std::string proposed = m_strPathName.empty() ? GetProposedSaveName() : m_strPathName;
    // Without a host, or when the dialog returns an empty path, nothing is saved and the result is
    // false.
    std::string path = m_pHost ? m_pHost->PromptSaveAs(proposed) : std::string();
    if (path.empty())
        return false;
    // A failed save leaves whatever was under that name unchanged.
    if (!OnSaveDocument(path))
        return false;
    // After success the document belongs to the new file: file origin, new path and title, tag
    // display hidden.
    SetOrigin(false, false, true);
    SetPathAndTitle(path);
    UpdateTagDisplay(false);
    return true;
}

bool OrSetup_482_Doc::OnLibrarySave()
{
    std::string path = m_strPathName;
    if (!SafeFile::IsWritable(path)) {
        path.clear();
        // A false prompt result stops silently; a true result with an empty path, or no host at
        // all, shows the two-part message instead.
        if (m_pHost && !m_pHost->PromptLibrarySave(path))
            return false;
        if (path.empty()) {
            m_services.ui.AppMessageBox(
                m_services.LoadResString(21632) + "\n\n" + m_services.LoadResString(21633),
                MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // A library name is new: a file that took it meanwhile is never saved over.
    if (!Save(path, true, path == m_strPathName))
        return false;
    // Origin, path and title change only when the document was saved under a new name.
    if (path != m_strPathName) {
        SetOrigin(false, false, true);
        SetPathAndTitle(path);
        UpdateTagDisplay(false);
    }
    m_strLastSaved = path;
    Notify(kDocSaved);
    return true;
}

void OrSetup_482_Doc::OnDataChanged(int /*hint*/)
{
    // Stamps the modification date, clears the stored marker and marks the document modified
    // before the undo step is handled.
    m_dateiInfo.Touch(m_dateiInfo.GetToday(m_services));
    SetStoredMarker(false);
    SetModifiedFlag(true);
    // A cleared m_bRecordUndo skips the commit and keeps the redo list for this one change;
    // resetting it to true exempts only that change.
    if (m_bRecordUndo) {
        m_objects.CommitChange();
        m_objects.ClearRedo();
    }
    m_bRecordUndo = true;
    Notify(kDocDataChanged | kDocTitle);
}

std::string OrSetup_482_Doc::GetTitleText()
{
    std::string tag;
    // Building the title also copies the current tag number into the tag header; a text SetTag
    // refuses leaves the header unchanged.
    if (CKonfigParamData* k = GetKonfig()) {
        tag = k->GetTagNumber();
        m_tagKopf.SetTag(tag);
    }
    std::string text = AppName() + ": " + tag;
    // Only the first origin flag that is set is named, checked as new, then device, then file.
    if (m_bNew)
        text += " " + m_services.LoadResString(21618);
    else if (m_bFromDevice)
        text += " " + m_services.LoadResString(21619);
    else if (m_bFromFile)
        text += " " + m_services.LoadResString(21620);
    return text;
}

void OrSetup_482_Doc::UpdateTagDisplay(bool show)
{
    std::string tag;
    // With show false the shown tag is empty and the tag header is not updated.
    if (show) {
        if (CKonfigParamData* k = GetKonfig()) {
            tag = k->GetTagNumber();
            m_tagKopf.SetTag(tag);
        }
    }
    m_bTagShown = show;
    m_strShownTag = tag;
    Notify(kDocTagNumber);
}

void OrSetup_482_Doc::SetDateiInfoDeviceName(const std::string& text)
{
    m_dateiInfo.Set(CDateiInfo::DeviceName, text);
}

void OrSetup_482_Doc::BeginChange(const CClassDescriptor& cls)
{
    // Info text edits open no undo step; clearing the flag keeps the following OnDataChanged from
    // committing one.
    if (&cls == &CDateiInfoTextData::kClass) {
        m_bRecordUndo = false;
        return;
    }
    // Other classes open an undo step in the container that OnDataChanged commits or RevertChange
    // discards.
    m_objects.BeginChange(cls);
}

bool OrSetup_482_Doc::IsComputationInput(const CClassDescriptor& cls)
{
    // Sections whose change requires the device data to be computed again.
    return &cls == &CEingangData::kClass || &cls == &CAusgangData::kClass || &cls == &CKundLinMani::kClass
        || &cls == &CKundLinData::kClass || &cls == &CKonfigParamData::kClass;
}

bool OrSetup_482_Doc::UpdateDeviceData()
{
    m_bComputeFailed = m_bSensorTableFailed = false;
    // Without a computation there is nothing to compute, and that counts as success.
    if (!m_pComputation)
        return true;
    // Recompute can also set the sensor table flag through the pointer.
    m_bComputeFailed = !m_pComputation->Recompute(m_objects, &m_bSensorTableFailed);
    return !m_bComputeFailed;
}

bool OrSetup_482_Doc::EditObject(const CClassDescriptor& undoClass, const std::function<bool()>& dialog)
{
    m_bComputeFailed = m_bSensorTableFailed = false;
    BeginChange(undoClass);
    // A dialog returning false ends here: no recompute, no relink, no data-changed notice.
    if (!dialog())
        return false;
    if (IsComputationInput(undoClass) && !UpdateDeviceData()) {
        // The computation has said why; the setup stays as it was.
        const bool failed = m_bComputeFailed, sensorTable = m_bSensorTableFailed;
        m_objects.RevertChange();
        m_bComputeFailed = failed;
        m_bSensorTableFailed = sensorTable;
        return false;
    }
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    return true;
}

bool OrSetup_482_Doc::CopySection(const COrvaObj& from)
{
    const CClassDescriptor& cls = from.GetClassDescriptor();
    COrvaObj* target = FindObject(cls);
    // A section with no counterpart in this document, or one that is the document's own, is
    // refused.
    if (!target || target == &from)
        return false;
    // The lambda captures by reference and runs inside EditObject before it returns.
    return EditObject(cls, [&] { return target->CopySection(from); });
}

bool OrSetup_482_Doc::LastComputeFailed(bool* sensorTable) const
{
    if (sensorTable)
        *sensorTable = m_bSensorTableFailed;
    return m_bComputeFailed;
}

bool OrSetup_482_Doc::RecomputeForSend(bool* sensorTableFailure)
{
    // Cleared first so the caller never reads a stale value; unlike UpdateDeviceData, no
    // computation here means failure.
    if (sensorTableFailure)
        *sensorTableFailure = false;
    if (!m_pComputation)
        return false;
    // Recompute runs only after the customer table check passed.
    return m_pComputation->CheckCustomerTable(m_objects)
        && m_pComputation->Recompute(m_objects, sensorTableFailure);
}

bool OrSetup_482_Doc::EditFileInfo(const std::function<bool()>& sheet)
{
    // The previous flag is kept so a cancelled sheet restores it; on success OnDataChanged skips
    // the commit and sets the flag back to true.
    bool record = m_bRecordUndo;
    m_bRecordUndo = false;
    if (!sheet()) {
        // A cancelled sheet must not keep the next edit out of the undo list.
        m_bRecordUndo = record;
        return false;
    }
    OnDataChanged(1);
    return true;
}

void OrSetup_482_Doc::OnEditUndo()
{
    // The class is taken before Undo, since afterwards the top entry is a different one.
    const COrvaObj* top = m_objects.TopUndo();
    const bool recompute = top && IsComputationInput(top->GetClassDescriptor());
    m_objects.Undo();
    // A snapshot restores its own section's bytes only; the device data
    // follow the restored settings.
    if (recompute)
        UpdateDeviceData();
    // The undo itself is not recorded as a new change, so OnDataChanged neither commits nor clears
    // the redo list.
    m_bRecordUndo = false;
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    UpdateTagDisplay(true);
}

void OrSetup_482_Doc::OnEditRedo()
{
    const COrvaObj* top = m_objects.TopRedo();
    const bool recompute = top && IsComputationInput(top->GetClassDescriptor());
    m_objects.Redo();
    if (recompute)
        UpdateDeviceData();
    m_bRecordUndo = false;
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    UpdateTagDisplay(true);
}

std::pair<std::string, bool> OrSetup_482_Doc::MenuText(unsigned firstId, int count, const COrvaObj* top) const
{
    // firstId: the command's name, then the shortcut, then "not possible" with the shortcut.
    if (count > 0 && top)
        return { m_services.LoadResString(firstId) + ": " + top->GetDisplayName(m_services)
                + m_services.LoadResString(firstId + 1),
            true };
    return { m_services.LoadResString(firstId) + m_services.LoadResString(firstId + 2), false };
}

std::pair<std::string, bool> OrSetup_482_Doc::GetUndoMenuText() const
{
    return MenuText(21626, m_objects.GetUndoCount(), m_objects.TopUndo());
}

std::pair<std::string, bool> OrSetup_482_Doc::GetRedoMenuText() const
{
    return MenuText(21629, m_objects.GetRedoCount(), m_objects.TopRedo());
}

void OrSetup_482_Doc::OnReceived()
{
    // Marks the device configuration as received; OnSent clears the mark again.
    if (auto konfig = dynamic_cast<CGeraeteKonfig*>(m_objects.FindObject(CGeraeteKonfig::kClass)))
        konfig->SetFromDevice(true);
    // A received setup starts with empty undo and redo lists, and the cleared flag keeps
    // OnDataChanged from recording the reception.
    m_objects.ClearUndo();
    m_objects.ClearRedo();
    // The device data stay the transmitter's own: a received setup shows what
    // the transmitter holds (a send computes them again anyway).
    SetOrigin(false, true, false);
    m_bRecordUndo = false;
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    UpdateTagDisplay(true);
}

void OrSetup_482_Doc::OnSent()
{
    if (auto gk = dynamic_cast<CGeraeteKonfig*>(m_objects.FindObject(CGeraeteKonfig::kClass)))
        gk->SetFromDevice(false);
}
