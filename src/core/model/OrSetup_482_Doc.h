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
class CDocObserver;
class CKonfigParamData;
class SetupComputation;
class SetupDocHost;
class TransferController;
struct CServices;

// One setup: file information, tag header and the parameter objects, read
// from and written to a setup file, edited with undo and redo, and handed to
// the transfer for the transmitter. Views, the tag display, the window
// caption and automation objects follow it as observers (CDocObserver).
class OrSetup_482_Doc {
public:
    static constexpr const char* kExtension = ".736";
    // Setup files are a few kilobytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // host, transfer and computation are the application's, shared by all of
    // its documents; without them prompts cancel, no calibration file is
    // written and nothing is recomputed.
    explicit OrSetup_482_Doc(CServices& services, SetupDocHost* host = nullptr,
        TransferController* transfer = nullptr, SetupComputation* computation = nullptr);
    // Observers get kDocClosed (unless NotifyClosed already sent it).
    ~OrSetup_482_Doc();
    OrSetup_482_Doc(const OrSetup_482_Doc&) = delete;
    OrSetup_482_Doc& operator=(const OrSetup_482_Doc&) = delete;

    // Several observers per document, told in registration order. An
    // observer may remove itself or others while being told.
    void AddObserver(CDocObserver* observer);
    void RemoveObserver(CDocObserver* observer);
    bool HasObserver(const CDocObserver* observer) const;
    void Notify(unsigned changes);
    // kDocClosed once, before the document goes.
    void NotifyClosed();

    std::string GetTypeName() const { return "Setup"; }
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    // Writes a temporary file beside the target and renames it over the
    // target, so a failed save leaves the previous file intact. A failure is
    // reported in a message box unless reportErrors is false (a silent
    // automation call, which has only its result).
    bool OnSaveDocument(const std::string& path, bool reportErrors = true);
    void DeleteContents();

    // The file's bytes; Load throws CArchiveException like any archive read.
    std::vector<uint8_t> SaveToBytes(const std::string& path = {});
    bool LoadFromBytes(std::vector<uint8_t> data, const std::string& path = {});
    void Serialize(CArchive& ar);

    // False when the user cancels closing.
    // named: the question starts with the document's title (several documents in question).
    bool SaveModified(bool named = false);
    bool DoFileSave();
    bool DoSaveAs();
    bool OnLibrarySave();
    std::string GetProposedSaveName() const;

    void OnDataChanged(int hint = 1);
    void SetStoredMarker(bool stored) { m_bStored = stored; }
    bool IsStored() const { return m_bStored; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);

    CDateiInfo& GetDateiInfo() { return m_dateiInfo; }
    CDateiInfoTextData& GetDateiInfoText() { return m_dateiInfoText; }
    CTagNrKopf& GetTagKopf() { return m_tagKopf; }
    CObjContainer& GetObjects() { return m_objects; }
    COrvaObj* FindObject(const CClassDescriptor& cls);
    CKonfigParamData* GetKonfig();

    std::string GetTitleText();
    // Shows (or hides) the tag number; observers get kDocTagNumber.
    void UpdateTagDisplay(bool show);
    bool IsTagShown() const { return m_bTagShown; }
    const std::string& GetShownTag() const { return m_strShownTag; }
    // The path of the last save through Save or the device library.
    const std::string& GetLastSavedPath() const { return m_strLastSaved; }
    void RegisterObjects();
    void SetDateiInfoDeviceName(const std::string& text);
    void BeginChange(const CClassDescriptor& cls);

    // A parameter dialog: snapshot of undoClass, the dialog (true on OK),
    // then, when undoClass holds data the setup computation reads, the device
    // data are recomputed (UpdateDeviceData); a refused computation puts the
    // snapshot back and answers false (see LastComputeFailed). Otherwise the
    // change is recorded.
    bool EditObject(const CClassDescriptor& undoClass, const std::function<bool()>& dialog);
    // Drag and drop: the section of `from` (another setup's object of the
    // same class) is copied into this document's object as one edit.
    bool CopySection(const COrvaObj& from);
    // Whether the setup computation reads data of objects of this class
    // (input, output direction, customer table, the configuration block).
    static bool IsComputationInput(const CClassDescriptor& cls);
    // The one rule for computed data: the device data (input range,
    // front-end bytes, cold-junction word, linearization table) are computed
    // again from the settings, as a send and `k11ctl compute` do. Runs after
    // every change of the computation's inputs: edits, drag and drop, undo and
    // redo (a receive keeps the transmitter's own). True without a
    // computation.
    bool UpdateDeviceData();
    // The file information sheet: no snapshot.
    bool EditFileInfo(const std::function<bool()>& sheet);
    // Whether the last recomputation after an edit failed; with an unreadable
    // sensor table sensorTable tells it.
    bool LastComputeFailed(bool* sensorTable = nullptr) const;

    // The customer table check and the computation a send runs first; false
    // after the computation's message.
    bool RecomputeForSend(bool* sensorTableFailure = nullptr);

    void OnEditUndo();
    void OnEditRedo();
    // Menu text and whether the item is enabled.
    std::pair<std::string, bool> GetUndoMenuText() const;
    std::pair<std::string, bool> GetRedoMenuText() const;

    // After a complete receive: the document takes over the received state
    // (undo and redo cleared, origin "from the transmitter", modified).
    void OnReceived();
    // After a complete send: the setup no longer counts as read from the transmitter.
    void OnSent();

    bool IsNew() const { return m_bNew; }
    bool IsFromDevice() const { return m_bFromDevice; }
    bool IsFromFile() const { return m_bFromFile; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title);
    bool IsSecondBrand() const;

private:
    void SetOrigin(bool isNew, bool fromDevice, bool fromFile);
    // OnSaveDocument; replace false refuses (EEXIST) to save over anything.
    bool Save(const std::string& path, bool reportErrors, bool replace);
    void ReportFileError(const std::string& path, int err, bool saving);
    std::pair<std::string, bool> MenuText(unsigned firstId, int count, const COrvaObj* top) const;
    std::string AppName() const;
    void SetPathAndTitle(const std::string& path);

    CServices& m_services;
    SetupDocHost* m_pHost;
    TransferController* m_pTransfer;
    SetupComputation* m_pComputation;
    std::vector<CDocObserver*> m_observers;
    bool m_bClosedSent = false;
    bool m_bTagShown = false;
    std::string m_strShownTag;
    std::string m_strLastSaved;
    bool m_bComputeFailed = false;
    bool m_bSensorTableFailed = false;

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
