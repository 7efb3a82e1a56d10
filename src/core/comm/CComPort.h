#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Services.h"
#include "comm/SerialBackend.h"

class Profile;

// One serial port COM1..COM9: exclusive open, line settings from a mode string,
// block writes and exact-count reads with a time budget, and its own receive
// buffer. Every failure names the port's context (the object being transferred).
class CComPort {
public:
    static constexpr int kPortCount = 9;
    static constexpr int kRxBufSize = 1024;
    static constexpr int kTxBufSize = 512;

    // A null backend stands for no real port (file mode); closing then does nothing.
    CComPort(CServices& services, std::unique_ptr<SerialBackend> backend);
    ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // "COM1:".."COM9:".
    static const char* PortName(int index);
    // Device path of COMn (index n-1) from the settings "Setup-Protokoll"/"Portn".
    static std::string DevicePath(const Profile& profile, int index);
    static const char* DefaultDevicePath(int index);

    bool SetPort(int index);
    bool Open();
    bool Configure(const std::string& mode);
    void Close();
    bool Write(const uint8_t* src, int count, int timeoutMs);
    bool Read(uint8_t* dest, int count);
    bool SetDTR(bool on);
    bool SetRTS(bool on);
    void SetBreak(bool on);
    void Flush(bool receiveSide);

    void SetContext(const std::string& context) { m_strContext = context; }
    void SetShowMessages(bool show) { m_bShowMessages = show; }
    void SetMsPerByte(float ms) { m_fMsPerByte = ms; }
    // Shows a fault with the object in transfer as the operation ("Vorgang").
    void ReportError(const std::string& msg);
    // Shows a fault of opening and setting up the port.
    void ReportSetupError(const std::string& msg);

    bool IsOpen() const;
    bool IsNoPort() const { return m_bNoPort; }
    int GetPort() const { return m_nPort; }
    const std::string& GetDevicePath() const { return m_strPath; }
    int GetRxBuffered() const { return m_nRxBuffered; }
    int GetRxLast() const { return m_nRxLast; }
    uint32_t GetCommError() const { return m_dwCommError; }
    int GetLastError() const { return m_dwLastError; }
    // Why the last Open failed (kind kNone after one that succeeded).
    const PortFault& GetOpenFault() const { return m_fault; }

private:
    void QueryLineState();
    void ShowError(const std::string& context, const std::string& msg);
    // A line break, text 22192 and the reason for err (SystemErrorText).
    std::string Reason(int err) const;
    static bool ParseMode(const std::string& dcb, SerialLine& line);

    CServices& m_services;
    int m_nTxCount = 0;
    bool m_bTxIdle = true;
    int m_dwLastError = 0;
    uint32_t m_dwCommError = 0;
    bool m_bNoPort = false;
    int m_nRxWanted = 0;
    int m_nRxBuffered = 0;
    int m_nRxLast = 0;
    float m_fMsPerByte = 1.0f;
    int m_nTimeoutMs = 0;
    // Drain limit of the previous write: 10 ms per byte plus 100 ms.
    uint32_t m_nTxDrainMs = 0;
    int m_nPort = -1;
    std::string m_strPath;
    std::unique_ptr<SerialBackend> m_pBackend;
    std::vector<uint8_t> m_rxBuf;
    std::vector<uint8_t> m_txBuf;
    std::string m_strContext;
    bool m_bShowMessages = true;
    // A fault happened since the port was opened.
    bool m_bFault = false;
    PortFault m_fault;
};
