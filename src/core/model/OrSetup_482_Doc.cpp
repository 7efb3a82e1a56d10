#include "model/OrSetup_482_Doc.h"

#include <cerrno>
#include <cstdio>

#include "base/Brand.h"
#include "base/Cp1252.h"
#include "base/ProfileKeys.h"
#include "base/SafeFile.h"
#include "base/Services.h"
#include "model/CArchive.h"
#include "model/CAusgangData.h"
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
#include "model/SetupDocHost.h"
#include "model/TransferController.h"

namespace {

constexpr const char* kDamaged = "Unerwartetes Dateiformat.";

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

OrSetup_482_Doc::OrSetup_482_Doc(CServices& services, SetupDocHost* host, TransferController* transfer)
    : m_services(services)
    , m_pHost(host)
    , m_pTransfer(transfer)
    , m_objects(services.profile)
{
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
    DeleteContents();
    m_strPathName.clear();
    m_dateiInfo.SetDefaults(IsSecondBrand(), m_dateiInfo.GetToday(m_services));
    m_dateiInfoText.SetDefaults();
    m_tagKopf.SetDefaults();
    CProgrammVersion* version = m_objects.CreateVersion(CProgrammVersion::kClass);
    version->SetProgramDefaults(IsSecondBrand());
    RegisterObjects();
    SetOrigin(true, false, false);
    m_bRecordUndo = true;
    SetModifiedFlag(true);
    return true;
}

void OrSetup_482_Doc::RegisterObjects()
{
    for (const CClassDescriptor* cls : kRegistered)
        m_objects.AddObject(*cls);
    m_tagKopf.SetProvider(&m_objects);
}

COrvaObj* OrSetup_482_Doc::FindObject(const CClassDescriptor& cls)
{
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
    return ar.Data();
}

bool OrSetup_482_Doc::LoadFromBytes(std::vector<uint8_t> data, const std::string& path)
{
    CArchive ar(std::move(data));
    ar.SetServices(&m_services);
    ar.SetSecondBrand(IsSecondBrand());
    ar.SetFilePath(path);
    Serialize(ar);
    return true;
}

void OrSetup_482_Doc::ReportFileError(const std::string& path, int err, bool saving)
{
    m_services.ui.MessageBox(FileMessage::Text(m_services, path, err, saving), MB_OK | MB_ICONEXCLAMATION);
}

bool OrSetup_482_Doc::OnOpenDocument(const std::string& path)
{
    UpdateTagDisplay(false);
    std::vector<uint8_t> data;
    int err = 0;
    if (!SafeFile::Read(path, kMaxFileSize, data, err)) {
        if (err == EFBIG)
            m_services.ui.MessageBox(kDamaged, MB_OK | MB_ICONEXCLAMATION);
        else
            ReportFileError(path, err, false);
        return false;
    }
    try {
        // An empty file holds no setup; reading it fails like a truncated one.
        LoadFromBytes(std::move(data), path);
    } catch (const CArchiveException& e) {
        if (e.GetCause() != CArchiveException::rejected)
            m_services.ui.MessageBox(kDamaged, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_strPathName = path;
    m_strTitle = FileTitle(path);
    SetModifiedFlag(false);
    m_bRecordUndo = true;
    SetOrigin(false, false, true);
    return true;
}

bool OrSetup_482_Doc::OnSaveDocument(const std::string& path)
{
    std::vector<uint8_t> data = SaveToBytes(path);
    int err = 0;
    if (!SafeFile::Write(path, data, err)) {
        ReportFileError(path, err, true);
        return false;
    }
    SetModifiedFlag(false);
    if (m_services.profile.GetInt(prof::kSecIntern, prof::kKeyOdTransAktiv, 0) == 1) {
        // The save's result does not depend on the calibration file.
        if (m_pTransfer)
            m_pTransfer->MakeKal3File(m_objects, path);
        else if (m_pHost)
            m_pHost->WriteCalibrationFile(path);
    }
    return true;
}

bool OrSetup_482_Doc::SaveModified()
{
    if (!IsModified())
        return true;
    int answer
        = m_services.ui.AppMessageBox(m_services.LoadResString(21617), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    return DoFileSave();
}

bool OrSetup_482_Doc::DoFileSave()
{
    if (!SafeFile::IsWritable(m_strPathName))
        return DoSaveAs();
    if (!OnSaveDocument(m_strPathName))
        return false;
    if (m_pHost)
        m_pHost->DocumentSaved(m_strPathName);
    return true;
}

std::string OrSetup_482_Doc::GetProposedSaveName() const
{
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
    std::string path = m_pHost ? m_pHost->PromptSaveAs(proposed) : std::string();
    if (path.empty())
        return false;
    // A failed save leaves whatever was under that name unchanged.
    if (!OnSaveDocument(path))
        return false;
    m_strPathName = path;
    m_strTitle = FileTitle(path);
    SetOrigin(false, false, true);
    UpdateTagDisplay(false);
    return true;
}

bool OrSetup_482_Doc::OnLibrarySave()
{
    std::string path = m_strPathName;
    if (!SafeFile::IsWritable(path)) {
        path = m_pHost ? m_pHost->PromptLibrarySave() : std::string();
        if (path.empty()) {
            m_services.ui.AppMessageBox(
                m_services.LoadResString(21632) + "\n\n" + m_services.LoadResString(21633),
                MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if (!OnSaveDocument(path))
        return false;
    if (path != m_strPathName) {
        m_strPathName = path;
        m_strTitle = FileTitle(path);
        SetOrigin(false, false, true);
        UpdateTagDisplay(false);
    }
    if (m_pHost)
        m_pHost->DocumentSaved(path);
    return true;
}

void OrSetup_482_Doc::OnDataChanged(int /*hint*/)
{
    m_dateiInfo.Touch(m_dateiInfo.GetToday(m_services));
    if (m_pHost)
        m_pHost->UpdateAllViews();
    SetStoredMarker(false);
    SetModifiedFlag(true);
    if (m_bRecordUndo) {
        m_objects.CommitChange();
        m_objects.ClearRedo();
    }
    m_bRecordUndo = true;
}

std::string OrSetup_482_Doc::GetTitleText()
{
    std::string tag;
    if (CKonfigParamData* k = GetKonfig()) {
        tag = k->GetTagNumber();
        m_tagKopf.SetTag(tag);
    }
    std::string text = AppName() + ": " + tag;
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
    if (!m_pHost)
        return;
    if (!show) {
        m_pHost->ShowTagNumber(false, {});
        return;
    }
    std::string tag;
    if (CKonfigParamData* k = GetKonfig()) {
        tag = k->GetTagNumber();
        m_tagKopf.SetTag(tag);
    }
    m_pHost->ShowTagNumber(true, tag);
}

void OrSetup_482_Doc::SetDateiInfoDeviceName(const std::string& text)
{
    m_dateiInfo.Set(CDateiInfo::DeviceName, text);
}

void OrSetup_482_Doc::BeginChange(const CClassDescriptor& cls)
{
    if (&cls == &CDateiInfoTextData::kClass) {
        m_bRecordUndo = false;
        return;
    }
    m_objects.BeginChange(cls);
}

bool OrSetup_482_Doc::EditObject(const CClassDescriptor& undoClass, const std::function<bool()>& dialog,
    const std::function<void()>& afterOk)
{
    BeginChange(undoClass);
    if (!dialog())
        return false;
    if (afterOk)
        afterOk();
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    return true;
}

bool OrSetup_482_Doc::EditFileInfo(const std::function<bool()>& sheet)
{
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
    m_objects.Undo();
    m_bRecordUndo = false;
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    UpdateTagDisplay(true);
}

void OrSetup_482_Doc::OnEditRedo()
{
    m_objects.Redo();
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

bool OrSetup_482_Doc::OnReceive()
{
    if (!m_pTransfer || !m_pTransfer->CheckConnection())
        return false;
    if (!m_pTransfer->ReceiveSetup(m_objects))
        return false;
    if (auto konfig = dynamic_cast<CGeraeteKonfig*>(m_objects.FindObject(CGeraeteKonfig::kClass)))
        konfig->SetFromDevice(true);
    m_objects.ClearUndo();
    m_objects.ClearRedo();
    SetOrigin(false, true, false);
    m_bRecordUndo = false;
    m_objects.RelinkPrintItems();
    OnDataChanged(1);
    UpdateTagDisplay(true);
    return true;
}

bool OrSetup_482_Doc::OnSend()
{
    if (IsModified())
        DoSaveAs();
    if (!m_pTransfer || !m_pTransfer->CheckConnection())
        return false;
    CKonfigParamData* konfig = GetKonfig();
    auto table = dynamic_cast<CKundLinData*>(m_objects.FindObject(CKundLinData::kClass));
    if (konfig && konfig->IsCustomerLinearization() && (!table || !table->IsDefined())) {
        m_services.ui.AppMessageBox(m_services.LoadResString(21623) + m_services.LoadResString(21624)
                + m_services.LoadResString(21625),
            MB_OK);
        return false;
    }
    if (!m_pTransfer->Recompute(m_objects))
        return false;
    if (!m_pTransfer->SendSetup(m_objects))
        return false;
    if (auto gk = dynamic_cast<CGeraeteKonfig*>(m_objects.FindObject(CGeraeteKonfig::kClass)))
        gk->SetFromDevice(false);
    return true;
}
