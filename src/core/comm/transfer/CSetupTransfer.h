#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/Services.h"
#include "comm/ProtocolOwner.h"
#include "model/CGeraeteKonfig.h"

class CObjContainer;
class CSetupProtokoll;
class CTransStepList;

// What a send left in the transmitter, by the steps it ran.
enum class DeviceWrite { kNothing, kIncomplete, kComplete };

// Moves a whole setup between a document's objects and the transmitter as a
// list of small steps, reporting progress in per cent and honouring a cancel
// request between steps. With the protocol in file mode the send steps write
// the calibration file instead. One controller serves one command.
class CSetupTransfer : public ProtocolOwner {
public:
    enum Mode { kReceive = 0, kSend = 1 };

    // protocol may be null only for MakeKal3File, which sets up its own file mode.
    CSetupTransfer(CServices& services, CObjContainer* objects, CSetupProtokoll* protocol);
    ~CSetupTransfer() override;
    CSetupTransfer(const CSetupTransfer&) = delete;
    CSetupTransfer& operator=(const CSetupTransfer&) = delete;

    // Progress title: phase 0 before the start, 1 while running.
    std::string GetTitle(int phase) const;
    void SetCancel(bool cancel) { m_bCancel = cancel; }
    bool GetCancel() const { return m_bCancel; }
    void SetShowMessages(bool show);
    // The step in progress as the user reads it (the object's or part's display name).
    void SetCurrentName(const std::string& name) { m_strCurrent = name; }
    const std::string& GetCurrentName() const { return m_strCurrent; }
    void SetTotal(int total) { m_nTotal = total; }

    // True only when every step ran to the end. A receive that does not end
    // leaves the objects as they were. Both run Begin, Step until it ends, End.
    bool Receive();
    bool Send();
    // Step-driven use by a caller's loop or timer: Begin, then Step while it
    // returns true, then End for the result. False from Begin: nothing started.
    bool BeginReceive();
    bool BeginSend();
    bool IsRunning() const { return m_bRunning; }
    bool End();
    // After End: what the transmitter holds of the send (kNothing for a
    // receive and the calibration file).
    DeviceWrite GetDeviceWrite() const { return m_deviceWrite; }
    // Told every new percentage (the automation progress event).
    void SetProgressSink(std::function<void(int)> sink) { m_progressSink = std::move(sink); }
    // Writes the calibration file for the setup file just saved at path.
    bool MakeKal3File(const std::string& path);

    // One unit of work; false when the transfer has ended.
    bool Step();
    // ProtocolOwner: bytes of the block in progress, and file-mode lines.
    void Progress(uint16_t extra) override;
    bool WriteFileLine(const std::string& line) override;

    bool ReadDeviceKonfig();
    void ShowObjectError(const std::string& text);
    void ShowFormatError(const std::string& text);
    bool AskContinue(const std::string& text);
    bool Backup();
    bool Restore();

    bool BuildKal3FileName(std::string& out, const std::string& path, const std::string& extension);
    bool OpenKal3File(const std::string& path);
    bool WriteKal3Header();
    bool DeleteKal3File(const std::string& path);
    bool CopySetupFile(const std::string& path);
    // Writes the finished calibration file; on failure its name and cause are shown.
    bool CommitKal3File();

    // Shown when the transmitter's configuration code is not supported.
    void SetExplain(CGeraeteKonfig::Explain explain) { m_explain = std::move(explain); }

    CServices& Services() const { return m_services; }
    CObjContainer* GetObjects() const { return m_pObjects; }
    CSetupProtokoll* GetProtocol() const { return m_pProtocol; }
    CGeraeteKonfig* GetDeviceKonfig() const { return m_pDeviceKonfig.get(); }
    bool IsKal3() const { return m_bKal3; }
    int GetMode() const { return m_nMode; }
    int GetDone() const { return m_nDone; }
    int GetTotal() const { return m_nTotal; }
    // The last percentage shown.
    int GetPercent() const { return m_nPercent; }

private:
    bool Begin(std::unique_ptr<CTransStepList> steps);
    static void CopyObjects(CObjContainer& target, const CObjContainer& source);

    CServices& m_services;
    std::unique_ptr<CGeraeteKonfig> m_pDeviceKonfig;
    CObjContainer* m_pObjects;
    CTransStepList* m_pSteps = nullptr;
    std::unique_ptr<CTransStepList> m_pOwnSteps;
    std::function<void(int)> m_progressSink;
    bool m_bRunning = false;
    CSetupProtokoll* m_pProtocol;
    std::unique_ptr<CSetupProtokoll> m_pFileProtocol;
    std::string m_strCurrent;
    bool m_bKal3 = false;
    // The calibration file's text while it is made; written as a whole once complete.
    std::unique_ptr<std::string> m_pKal3File;
    std::string m_strKal3Path;
    bool m_bKal3FileError = false;
    int m_nMode = kReceive;
    DeviceWrite m_deviceWrite = DeviceWrite::kNothing;
    std::unique_ptr<CObjContainer> m_pBackup;
    int m_nDone = 0;
    int m_nTotal = 0;
    int m_nPercent = -1;
    bool m_bCancel = false;
    bool m_bShowMessages = false;
    CGeraeteKonfig::Explain m_explain;
};
