#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "base/Services.h"

class CDeviceSession;
class QLabel;
class QTimer;

#include "online/CWortSicherung.h"

namespace online {

// A numbered text of the language module.
inline QString Txt(const CServices& services, unsigned id)
{
    return QString::fromStdString(services.LoadResString(id));
}

// One turn of a polling window's single-shot timer. While a transfer or an
// automation call holds the line the turn passes to the next; otherwise
// `read` runs with "@" shown in `activity`. False when `read` ended the
// polling (the timer is left off) or the session has ended.
bool PollTurn(CDeviceSession& session, QTimer& timer, QLabel& activity, const std::function<bool()>& read);

// The large bold face of the value displays ("Arial", bold; Liberation Sans
// stands in for it).
QFont BigFont(int pixelHeight);

} // namespace online
