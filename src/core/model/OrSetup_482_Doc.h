#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/CObjContainer.h"
#include "model/CTagNrKopf.h"

class CArchive;
class CKonfigParamData;
class SetupDocHost;
class TransferController;
struct CServices;

// One setup: file information, tag header and the parameter objects, read
// from and written to a setup file, edited with undo and redo, and handed to
// the transfer for the transmitter. The desktop window wraps it.
class OrSetup_482_Doc {
public:
    static constexpr const char* kExtension = ".736";
    // Setup files are a few kilobytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    explicit OrSetup_482_Doc(
        CServices& services, SetupDocHost* host = nullptr, TransferController* transfer = nullptr);

    std::string GetTypeName() const { return "Setup"; }
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    // Writes a temporary file beside the target and renames it over the
    // target, so a failed save leaves the previous file intact.
    bool OnSaveDocument(const std::string& path);
    void DeleteContents();

    // The file's bytes; Load throws CArchiveException like any archive read.
    std::vector<uint8_t> SaveToBytes(const std::string& path = {});
    bool LoadFromBytes(std::vector<uint8_t> data, const std::string& path = {});
    void Serialize(CArchive& ar);

    // False when the user cancels closing.
    bool SaveModified();
    bool DoFileSave();
    bool DoSaveAs();
    bool OnLibrarySave();
    std::string GetProposedSaveName() const;

    void OnDataChanged(int hint = 1);
    void SetStoredMarker(bool stored) { m_bStored = stored; }
    bool IsStored() const { return m_bStored; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDateiInfo& GetDateiInfo() { return m_dateiInfo; }
    CDateiInfoTextData& GetDateiInfoText() { return m_dateiInfoText; }
    CTagNrKopf& GetTagKopf() { return m_tagKopf; }
    CObjContainer& GetObjects() { return m_objects; }
    COrvaObj* FindObject(const CClassDescriptor& cls);
    CKonfigParamData* GetKonfig();

    std::string GetTitleText();
    void UpdateTagDisplay(bool show);
    void RegisterObjects();
    void SetDateiInfoDeviceName(const std::string& text);
    void BeginChange(const CClassDescriptor& cls);

    // A parameter dialog: snapshot of undoClass, the dialog (true on OK), the
    // recomputation where the command has one, then the change is recorded.
    bool EditObject(const CClassDescriptor& undoClass, const std::function<bool()>& dialog,
        const std::function<void()>& afterOk = {});
    // The file information sheet: no snapshot.
    bool EditFileInfo(const std::function<bool()>& sheet);

    void OnEditUndo();
    void OnEditRedo();
    // Menu text and whether the item is enabled.
    std::pair<std::string, bool> GetUndoMenuText() const;
    std::pair<std::string, bool> GetRedoMenuText() const;

    bool OnReceive();
    bool OnSend();

    bool IsNew() const { return m_bNew; }
    bool IsFromDevice() const { return m_bFromDevice; }
    bool IsFromFile() const { return m_bFromFile; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    bool IsSecondBrand() const;

private:
    void SetOrigin(bool isNew, bool fromDevice, bool fromFile);
    void ReportFileError(const std::string& path, int err, bool saving);
    std::pair<std::string, bool> MenuText(unsigned firstId, int count, const COrvaObj* top) const;
    std::string AppName() const;

    CServices& m_services;
    SetupDocHost* m_pHost;
    TransferController* m_pTransfer;

    CDateiInfo m_dateiInfo;
    CDateiInfoTextData m_dateiInfoText;
    CTagNrKopf m_tagKopf;
    CObjContainer m_objects;
    bool m_bNew = false;
    bool m_bFromDevice = false;
    bool m_bFromFile = false;
    bool m_bRecordUndo = true;

    bool m_bStored = false;
    bool m_bModified = false;
    std::string m_strPathName;
    std::string m_strTitle;
};
