/*
 * Reads and writes the stored main-window placement as ten comma-separated integers and moves
 * between that record and a live window. Of captures the normal rectangle and the current state.
 * Apply sets the geometry, then shows the window in a state chosen from the stored and the
 * requested show commands.
 */
#include "app/WindowPlacement.h"

#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::optional<WindowPlacement> WindowPlacement::Parse(const std::string& text)
{
    std::vector<long long> values;
    const char* p = text.c_str();
    // Spaces are allowed around each number. For example, "1, 3,-1,-1,-1,-1,10,20,810,620" parses,
    // while a trailing comma fails because strtoll then consumes nothing.
    while (true) {
        while (*p == ' ')
            ++p;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        // errno catches numbers that do not fit into a long long.
        if (end == p || errno != 0)
            return std::nullopt;
        values.push_back(v);
        p = end;
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        if (*p != ',')
            return std::nullopt;
        ++p;
    }
    if (values.size() != 10)
        return std::nullopt;
    // The range bound keeps every value exact in an int, and it keeps right minus left from
    // overflowing.
    for (long long v : values)
        if (v < -1000000 || v > 1000000)
            return std::nullopt;
    WindowPlacement w;
    w.flags = static_cast<unsigned>(values[0]);
    w.showCmd = static_cast<unsigned>(values[1]);
    w.minX = static_cast<int>(values[2]);
    w.minY = static_cast<int>(values[3]);
    w.maxX = static_cast<int>(values[4]);
    w.maxY = static_cast<int>(values[5]);
    w.left = static_cast<int>(values[6]);
    w.top = static_cast<int>(values[7]);
    w.right = static_cast<int>(values[8]);
    w.bottom = static_cast<int>(values[9]);
    return w;
}

std::string WindowPlacement::Format() const
{
    char buf[160];
    // Ten values of at most eleven characters each, plus nine commas, fit well within the buffer.
    std::snprintf(buf, sizeof buf, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd, minX, minY, maxX, maxY,
        left, top, right, bottom);
    return buf;
}

WindowPlacement WindowPlacement::Of(const QWidget& window)
{
    WindowPlacement w;
    // When normalGeometry is invalid, the current geometry is used instead. Right and bottom are
    // exclusive: x 10 with width 800 gives right 810, and NormalRect turns that back into width
    // 800.
    const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    w.left = r.x();
    w.top = r.y();
    w.right = r.x() + r.width();
    w.bottom = r.y() + r.height();
    // A window that is neither minimised nor maximised keeps the default kShowNormal.
    if (window.isMinimized())
        w.showCmd = kShowMinimized;
    else if (window.isMaximized())
        w.showCmd = kShowMaximized;
    // The flag records that the window was maximised, so that Apply can restore a window stored as
    // minimised to maximised.
    w.flags = window.isMaximized() ? static_cast<unsigned>(kRestoreToMaximized) : 0u;
    return w;
}

void WindowPlacement::Apply(QWidget& window, int requestedShowCmd) const
{
    const QRect r = NormalRect();
    // An empty or inverted rectangle, such as the all-zero default, leaves the window's geometry
    // unchanged.
    if (r.width() > 0 && r.height() > 0)
        window.setGeometry(r);
    // For example, stored 3 with requested 1 gives maximised, while requested 2 gives minimised
    // whatever was stored. Stored 2 with requested 1 falls back to the flag.
    int cmd = requestedShowCmd == kShowNormal ? static_cast<int>(showCmd) : requestedShowCmd;
    // A window stored minimised opens as it was before minimising.
    if (cmd == kShowMinimized && requestedShowCmd == kShowNormal)
        cmd = (flags & kRestoreToMaximized) ? kShowMaximized : kShowNormal;
    switch (cmd) {
    case 0:
        window.hide();
        break;
    case kShowMinimized:
        window.showMinimized();
        break;
    case kShowMaximized:
        window.showMaximized();
        break;
    default:
        window.showNormal();
        break;
    }
}
