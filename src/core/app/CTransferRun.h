#pragma once

#include <memory>

class CDeviceSession;
class CDocLease;
class CSetupAppCore;
class CSetupTransfer;
class OrSetup_482_Doc;
enum class DeviceWrite;

// One receive or send of a whole setup, driven by its caller one unit at a
// time: the desktop program calls Step from a zero-interval timer, the
// command line in a loop. The connection is busy from the start until the
// run has ended (or is destroyed): the run holds a device session and a lease
// on its document; the document takes over a received setup
// when the last step succeeded. Created by CSetupAppCore::StartReceive/StartSend.
class CTransferRun {
public:
    enum class State { kRunning, kSucceeded, kFailed };

    CTransferRun(CSetupAppCore& app, OrSetup_482_Doc& doc, std::unique_ptr<CSetupTransfer> transfer,
        bool receive, std::unique_ptr<CDeviceSession> session, std::unique_ptr<CDocLease> lease);
    // A run still going is ended as failed (a receive leaves the document as it was).
    ~CTransferRun();
    CTransferRun(const CTransferRun&) = delete;
    CTransferRun& operator=(const CTransferRun&) = delete;

    // One unit of work; true while more remains. A confirmed cancel or a
    // failed step ends the run as failed.
    bool Step();
    // Asks to cancel: the next Step asks for confirmation (text 22091) and
    // ends the run on Yes. A block in progress is always completed first.
    void Cancel();
    // Steps until the end; true when the transfer succeeded.
    bool RunToEnd();

    State GetState() const { return m_state; }
    bool IsRunning() const { return m_state == State::kRunning; }
    bool Succeeded() const { return m_state == State::kSucceeded; }
    bool IsReceive() const { return m_bReceive; }
    // Last percentage reported, -1 before the first.
    int GetPercent() const;
    OrSetup_482_Doc& Document() const { return m_doc; }
    // After the end: what a send left in the transmitter, as the transfer
    // recorded it.
    DeviceWrite GetDeviceWrite() const { return m_deviceWrite; }

private:
    friend class CSetupAppCore;
    void Finish(bool ok);
    // The application went first; the run ends without telling it.
    void Detach();

    CSetupAppCore* m_pApp;
    OrSetup_482_Doc& m_doc;
    std::unique_ptr<CSetupTransfer> m_pTransfer;
    std::unique_ptr<CDeviceSession> m_pSession;
    std::unique_ptr<CDocLease> m_pLease;
    bool m_bReceive;
    State m_state = State::kRunning;
    int m_nPercent = -1;
    DeviceWrite m_deviceWrite;
};
