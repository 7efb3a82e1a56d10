#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Services.h"
#include "comm/CComPort.h"
#include "comm/ProtocolOwner.h"
#include "comm/SerialBackend.h"
#include "comm/SetupFrame.h"

class COrvaObj;

// The setup protocol: moves blocks of transmitter words in 5-byte frames,
// verifies every written word, retries failed words and reports progress.
// In file mode the write frames become "KOPF" lines in the owner's file.
class CSetupProtokoll {
public:
    static constexpr uint32_t kPauseMs = 20;
    static constexpr int kWriteBudgetMs = 2000;
    static constexpr int kReadBudgetMs = 2500;
    static constexpr int kQuickBudgetMs = 1000;
    static constexpr int kAttempts = 4;

    CSetupProtokoll(CServices& services, SerialBackendFactory factory);
    virtual ~CSetupProtokoll();
    CSetupProtokoll(const CSetupProtokoll&) = delete;
    CSetupProtokoll& operator=(const CSetupProtokoll&) = delete;

    virtual bool InitCommObject();
    virtual bool InitFileObject();
    virtual void SetShowMessages(bool show);
    virtual void SetOwner(ProtocolOwner* owner) { m_pOwner = owner; }

    bool ReceiveObject(COrvaObj* obj);
    bool SendObject(COrvaObj* obj);
    void SetQuickMode(bool quick) { m_bQuickMode = quick; }
    void SetQuickAttempts(int attempts) { m_nQuickAttempts = attempts; }

    // Reads `length` bytes (whole words) from `address` on; `name` appears in messages.
    bool ReceiveBlock(const std::string& name, uint8_t address, uint16_t length, std::vector<uint8_t>& bytes);
    // Writes and verifies the bytes word by word from `address` on.
    bool SendBlock(const std::string& name, uint8_t address, const std::vector<uint8_t>& bytes);

    bool GetShowMessages() const { return m_bShowMessages; }
    bool IsQuickMode() const { return m_bQuickMode; }
    bool IsFileMode() const { return m_bFileMode; }
    ProtocolOwner* GetOwner() const { return m_pOwner; }
    CServices& Services() const { return m_services; }
    CComPort* GetPort() const { return m_pPort.get(); }

private:
    bool ReadBlock(std::vector<uint8_t>& out, uint16_t length, uint8_t address);
    bool WriteBlock(const std::vector<uint8_t>& in, uint16_t length, uint8_t address);
    bool SendWriteFrame();
    bool SendReadRequest();
    bool ReceiveWriteEcho();
    bool ReceiveReadReply();
    bool ReceiveReply(bool echo);
    bool SendRequest(int budgetMs);
    void ReportProgress();
    // Counts a failed word; false when no further attempt is due.
    bool NextAttempt(int& attempts, bool savedShow);
    void ShowError(const std::string& msg);

    CServices& m_services;
    SerialBackendFactory m_factory;
    ProtocolOwner* m_pOwner = nullptr;
    long m_lBaud = 9600;
    int m_nComPort = -1;
    float m_fMsPerByte = 1.0f;
    std::string m_strObjectName;
    bool m_bShowMessages = true;
    bool m_bQuickMode = false;
    bool m_bReportProgress = true;
    int m_nQuickAttempts = 1;
    std::unique_ptr<CComPort> m_pPort;
    uint16_t m_nDone = 0;
    uint16_t m_nWriteLength = 0;
    uint16_t m_nReadLength = 0;
    SetupFrame m_request;
    SetupFrame m_reply;
    SetupFrame m_template;
    bool m_bFileMode = false;
};
