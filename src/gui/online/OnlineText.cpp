#include "online/OnlineText.h"

#include <QLabel>
#include <QTimer>

#include "comm/CSetupProtokoll.h"
#include "comm/CWertZugriff.h"
#include "comm/transfer/CDeviceConnection.h"
#include "comm/transfer/COnlineAccess.h"

namespace online {

namespace {

template <class Access>
std::unique_ptr<Access> WithoutOwner(std::unique_ptr<Access> access, CSetupProtokoll* protocol)
{
    if (protocol)
        protocol->SetOwner(nullptr);
    return access;
}

} // namespace

DeviceCheck MakeDeviceCheck(CDeviceConnection& connection, CSetupProtokoll* protocol)
{
    return [&connection, protocol] {
        const bool ok = connection.IsConnected() && connection.CheckDevice();
        if (protocol)
            protocol->SetShowMessages(false);
        return ok;
    };
}

std::unique_ptr<CWertZugriff> MakeWordAccess(CSetupProtokoll* protocol)
{
    return WithoutOwner(std::make_unique<CWertZugriff>(protocol), protocol);
}

std::unique_ptr<COnlineAccess> MakePollingAccess(CDeviceConnection& connection, CSetupProtokoll* protocol)
{
    return WithoutOwner(std::make_unique<COnlineAccess>(connection, protocol), protocol);
}

bool PollTurn(COnlineAccess& access, QTimer& timer, QLabel& activity, const std::function<bool()>& read)
{
    if (access.IsBusy()) {
        timer.start();
        return true;
    }
    activity.setText(QStringLiteral("@"));
    activity.repaint();
    if (!read())
        return false;
    activity.clear();
    timer.start();
    return true;
}

QFont BigFont(int pixelHeight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace online
