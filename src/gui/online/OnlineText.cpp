/*
 * Helpers shared by the online windows: one turn of a polling timer and the large value font.
 */
#include "online/OnlineText.h"

#include <QLabel>
#include <QTimer>

#include "app/CDeviceSession.h"

namespace online {

bool PollTurn(CDeviceSession& session, QTimer& timer, QLabel& activity, const std::function<bool()>& read)
{
    // An ended session stops the polling without restarting the timer.
    if (!session.IsOpen())
        return false;
    if (session.IsLineBusy()) {
        timer.start();
        return true;
    }
    activity.setText(QStringLiteral("@"));
    // Painted at once so the marker shows during a read that blocks the event loop.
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
