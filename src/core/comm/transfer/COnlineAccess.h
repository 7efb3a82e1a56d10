#pragma once

#include "comm/CWertZugriff.h"

class CDeviceConnection;

// Words, longs and objects for the windows that poll the transmitter (online
// value, device state): each operation is one online exchange of the
// connection, refused like a failed read or write while a transfer, an
// automation call or another exchange holds the connection, so two never use
// it at once.
class COnlineAccess : public CWertZugriff {
public:
    COnlineAccess(CDeviceConnection& connection, CSetupProtokoll* protocol);

    bool WriteWord(uint8_t address, uint16_t value) override;
    bool ReadWord(uint8_t address, uint16_t& value) override;
    bool WriteLong(uint8_t address, uint32_t value) override;
    bool ReadLong(uint8_t address, uint32_t& value) override;
    bool SendObject(COrvaObj* obj) override;
    bool ReceiveObject(COrvaObj* obj) override;

    // Held elsewhere now: a polling window lets its turn pass.
    bool IsBusy() const;

private:
    template <class F> bool Exchange(F f);

    CDeviceConnection& m_connection;
};
