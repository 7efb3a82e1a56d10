#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/CSteps.h"
#include "base/Services.h"
#include "comm/SerialBackend.h"

class CSetupProtokoll;
class ConnectionHost;

// The program's one connection to a transmitter: at most one connected
// protocol object, shared by all documents and online functions, with the
// results of the last device check and the transmitter's text. The desktop
// program, the command line and automation each own one.
class CDeviceConnection {
public:
    CDeviceConnection(CServices& services, SerialBackendFactory factory, ConnectionHost* host = nullptr);
    ~CDeviceConnection();
    CDeviceConnection(const CDeviceConnection&) = delete;
    CDeviceConnection& operator=(const CDeviceConnection&) = delete;

    // The connection; when there is none, connects by port search first
    // (as the connect command does) and returns what that leaves.
    CSetupProtokoll* GetProtocol();
    // GetProtocol one exchange at a time; true when a connection exists.
    CSteps<bool> ProtocolSteps();
    // Connects when there is no connection (message 21581 on failure),
    // otherwise disconnects; the host refreshes its state either way.
    void ToggleConnection();
    // port >= 1: COMport only; port < 1: search the ports from the configured one.
    // Refused (false) while busy: a running exchange keeps its connection.
    bool Connect(int port);
    // Connect one exchange at a time; the connection is busy meanwhile.
    CSteps<bool> ConnectSteps(int port);
    // Refused (false, the connection stays) while busy.
    bool Disconnect();
    // Message 21581 for this program's product: no connection to the transmitter.
    std::string NoConnectionText() const;
    // Busy while a transfer or an online exchange runs on the connection;
    // a second one is refused (TryBeginBusy false).
    enum BusyKind { kIdle = 0, kTransfer = 1, kOnline = 2, kConnecting = 3 };
    bool TryBeginBusy(BusyKind kind);
    void EndBusy();
    bool IsBusy() const { return m_busy != kIdle; }
    BusyKind GetBusyKind() const { return m_busy; }

    // Reads words 0 and 16 and refuses a transmitter with bit 0x2000 in
    // either; null checks the current connection.
    bool CheckDevice(CSetupProtokoll* protocol = nullptr);
    CSteps<bool> CheckDeviceSteps(CSetupProtokoll* protocol = nullptr);

    bool IsConnected() const { return m_pProtocol != nullptr; }
    // The last exchange failed because the port itself went (adapter pulled,
    // the other end of a pty closed), not for want of an answer.
    bool IsLineLost() const;
    // Changes whenever the connection is made or dropped: a holder of the old
    // protocol object sees that it must not use it any more.
    unsigned GetGeneration() const { return m_nGeneration; }
    // Device status fields of the last check.
    bool GetDeviceOk() const { return m_bDeviceOk; }
    bool GetDeviceChecked() const { return m_bDeviceChecked; }
    uint16_t GetDeviceWord0() const { return m_wDeviceWord0; }
    // The transmitter's tag text (message 21590 when it has none); cleared
    // when a device check fails.
    const std::string& GetDeviceText() const { return m_strDeviceText; }
    // COM number (1..9) of the connection, 0 when none.
    int GetPortNumber() const;

    void SetHost(ConnectionHost* host) { m_pHost = host; }
    CServices& Services() const { return m_services; }
    const SerialBackendFactory& Factory() const { return m_factory; }

private:
    // InitCommObject and the device checks of one connect attempt.
    CSteps<bool> TryConnect(CSetupProtokoll& protocol);

    CServices& m_services;
    SerialBackendFactory m_factory;
    ConnectionHost* m_pHost;
    BusyKind m_busy = kIdle;
    std::unique_ptr<CSetupProtokoll> m_pProtocol;
    unsigned m_nGeneration = 0;
    bool m_bDeviceOk = true;
    bool m_bDeviceChecked = false;
    uint16_t m_wDeviceWord0 = 0;
    std::string m_strDeviceText;
};
