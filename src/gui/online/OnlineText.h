#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "base/Services.h"

class CDeviceConnection;
class COnlineAccess;
class CSetupProtokoll;
class CWertZugriff;
class QLabel;
class QTimer;

#include "online/CWortSicherung.h"

namespace online {

// A numbered text of the language module.
inline QString Txt(const CServices& services, unsigned id)
{
    return QString::fromStdString(services.LoadResString(id));
}

// The application's device check on the dialog's connection. The check
// switches the protocol's messages on again; a dialog that talks word by
// word keeps them off.
DeviceCheck MakeDeviceCheck(CDeviceConnection& connection, CSetupProtokoll* protocol);

// The value access of a dialog that talks to the transmitter itself, on the
// connection's protocol (null without a connection): word by word, or one
// online exchange per operation for a polling window. The protocol's owner is
// cleared, so the dialog's exchanges show no transfer progress.
std::unique_ptr<CWertZugriff> MakeWordAccess(CSetupProtokoll* protocol);
std::unique_ptr<COnlineAccess> MakePollingAccess(CDeviceConnection& connection, CSetupProtokoll* protocol);

// One turn of a polling window's single-shot timer. While a transfer or an
// automation call holds the connection the turn passes to the next; otherwise
// `read` runs with "@" shown in `activity`. False when `read` ended the
// polling (the timer is left off).
bool PollTurn(COnlineAccess& access, QTimer& timer, QLabel& activity, const std::function<bool()>& read);

// The large bold face of the value displays ("Arial", bold; Liberation Sans
// stands in for it).
QFont BigFont(int pixelHeight);

} // namespace online
