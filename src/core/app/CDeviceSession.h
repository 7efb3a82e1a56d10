#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "online/CWortSicherung.h"

class CSetupAppCore;
class CSetupProtokoll;
class CWertZugriff;

// One use of the transmitter, opened by the application layer and ended by
// its holder (or by the application when the connection has to end). Every
// front end reaches the transmitter only through a session: a transfer, a
// device window for its whole life, an automation call, the OnlineObject's
// simulation, a k11ctl device command.
//
// An exclusive session holds the connection's busy state from its opening to
// its end; a polling session (the online value and device state windows) holds
// it for each exchange only, so other sessions take turns with it. A session
// carries the restore of what its holder changed in the transmitter: it runs
// when the session ends, while the line is still there. Once ended, every
// operation of Access() fails and the protocol is never touched again.
class CDeviceSession {
public:
    enum class Kind {
        kTransfer, // a receive or send (exclusive)
        kExclusive, // a device window, an automation call, a k11ctl command
        kPolling, // a window that polls: busy per exchange
    };

    ~CDeviceSession();
    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;

    Kind GetKind() const { return m_kind; }
    // Who opened it: empty for the program's user, an automation client's bus
    // name, "k11ctl".
    const std::string& Owner() const { return m_owner; }
    bool IsOpen() const { return m_pApp != nullptr; }
    // The line went under a holder that stays (SetLineLostHandler): the
    // session is off the line, its restore kept for later.
    bool IsLineLost() const { return m_bLost; }

    // Words, longs and objects on the session's line; the protocol's owner is
    // cleared (no transfer progress) and its messages are off. Fails every
    // operation once the session has ended.
    CWertZugriff& Access() { return *m_pAccess; }
    // The same, for a front end that reads or writes single values itself.
    bool ReadWord(uint8_t address, uint16_t& value);
    bool WriteWord(uint8_t address, uint16_t value);
    bool ReadLong(uint8_t address, uint32_t& value);
    bool WriteLong(uint8_t address, uint32_t value);
    // The device check of the application on this line; the protocol's
    // messages stay off for word-by-word work.
    bool CheckDevice();
    DeviceCheck MakeDeviceCheck();
    // The protocol's own messages on a failed exchange (off by default; the
    // command line explains failures).
    void SetShowMessages(bool show);
    // Polling session: another session holds the line now (a turn passes).
    bool IsLineBusy() const;

    // Runs when the session ends, first thing, with the line still there.
    void SetRestore(std::function<void()> restore) { m_restore = std::move(restore); }
    // Told when the application ended the session (the connection ends, the
    // program quits): the holder closes its window.
    void SetEndedHandler(std::function<void()> ended) { m_ended = std::move(ended); }
    // A holder that stays when the line goes (a device window): the session
    // is suspended instead of ended, its restore is kept, and lost is told.
    void SetLineLostHandler(std::function<void()> lost) { m_lost = std::move(lost); }
    // The program's connection message (no connection to the transmitter).
    std::string NoConnectionText() const;
    // After a lost line or a failed reading: connects again (by port search
    // when there is no connection), checks the device and puts the session
    // back on the line; its kept restore then runs at its end as before.
    // False after the connection's own message.
    bool Reconnect();

    // Restore, then the line is let go. Idempotent. A suspended session's
    // restore runs too: its operations fail, and the holder reports what
    // could not be put back.
    void End();

    // The protocol of a live session (core only: transfers).
    CSetupProtokoll* Protocol() const;

private:
    friend class CSetupAppCore;
    class SessionAccess;
    CDeviceSession(CSetupAppCore& app, Kind kind, std::string owner, CSetupProtokoll* protocol);
    // Ended from outside: End, then the holder is told.
    void EndFromApp();
    // The line went: suspended when the holder stays, else ended.
    void LoseLine();
    void Resume(CSetupProtokoll* protocol);
    bool BeginExchange();
    void EndExchange();
    void ExchangeFailed();

    CSetupAppCore* m_pApp;
    Kind m_kind;
    std::string m_owner;
    CSetupProtokoll* m_pProtocol;
    std::unique_ptr<CWertZugriff> m_pAccess;
    std::function<void()> m_restore;
    std::function<void()> m_ended;
    std::function<void()> m_lost;
    // The application of a suspended session (null once it has gone).
    CSetupAppCore* m_pLostApp = nullptr;
    bool m_bLost = false;
    bool m_bEnding = false;
};
