#pragma once

#include <QFont>
#include <QString>

#include "base/Services.h"

class CDeviceConnection;
class CSetupProtokoll;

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

// The large bold face of the value displays ("Arial", bold; Liberation Sans
// stands in for it).
QFont BigFont(int pixelHeight);

} // namespace online
