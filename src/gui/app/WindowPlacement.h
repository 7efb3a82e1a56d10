#pragma once

#include <QRect>
#include <optional>
#include <string>

class QWidget;

// The main window's stored placement, "Settings"/"WindowPos":
// "flags,show command,min x,min y,max x,max y,left,top,right,bottom".
struct WindowPlacement {
    enum : int { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };
    enum : unsigned { kRestoreToMaximized = 2 };

    unsigned flags = 0;
    unsigned showCmd = kShowNormal;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;

    // Exactly ten integers separated by commas; anything else yields nothing.
    static std::optional<WindowPlacement> Parse(const std::string& text);
    std::string Format() const;

    QRect NormalRect() const { return QRect(left, top, right - left, bottom - top); }

    // The placement of a window now: its normal geometry, and maximised or
    // minimised as it is.
    static WindowPlacement Of(const QWidget& window);
    // Applies the placement and shows the window. A show command other than
    // normal replaces the stored one (a start asking for minimised or hidden
    // keeps that); 0 hides.
    void Apply(QWidget& window, int requestedShowCmd) const;
};
