#include "online/OnlineText.h"

#include "comm/CSetupProtokoll.h"
#include "comm/transfer/CDeviceConnection.h"

namespace online {

DeviceCheck MakeDeviceCheck(CDeviceConnection& connection, CSetupProtokoll* protocol)
{
    return [&connection, protocol] {
        const bool ok = connection.IsConnected() && connection.CheckDevice();
        if (protocol)
            protocol->SetShowMessages(false);
        return ok;
    };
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
