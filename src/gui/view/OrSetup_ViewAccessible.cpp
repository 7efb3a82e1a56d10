/*
 * Presents an OrSetup_View to assistive technology as a read-only text document. Install registers
 * a factory once, and that factory wraps each widget of that class. The text is the view's
 * AccessibleLines joined by single newlines, and every offset indexes that joined string.
 * Selection, cursor and attributes always report nothing. LineOf turns an offset into a line and
 * column, which then give screen geometry or a scroll target.
 */
#include "view/OrSetup_ViewAccessible.h"

#include <QScrollBar>
#include <algorithm>

#include "view/OrSetup_View.h"

namespace {
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // The class-name check guards the static_cast below; any other object gets nullptr, so Qt uses
    // its other interfaces for it.
    if (className == QLatin1String("OrSetup_View") && object && object->isWidgetType())
        return new OrSetup_ViewAccessible(static_cast<OrSetup_View*>(object));
    return nullptr;
}
} // namespace

OrSetup_ViewAccessible::OrSetup_ViewAccessible(OrSetup_View* view)
    : QAccessibleWidget(view, QAccessible::Document)
{
}

void OrSetup_ViewAccessible::Install()
{
    // A function-local static runs its initialiser exactly once, so repeated Install calls never
    // add the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

OrSetup_View* OrSetup_ViewAccessible::View() const
{
    return static_cast<OrSetup_View*>(widget());
}

void* OrSetup_ViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Without this, clients would see only the widget's name and role and never reach the text
    // methods.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString OrSetup_ViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return AllText();
    return QAccessibleWidget::text(t);
}

QString OrSetup_ViewAccessible::AllText() const
{
    const auto& lines = View()->AccessibleLines();
    QString all;
    // Lines "ab" and "c" give "ab\nc", four characters with no trailing newline; an empty list
    // gives an empty string.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            all += QLatin1Char('\n');
        all += lines[i];
    }
    return all;
}

void OrSetup_ViewAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString OrSetup_ViewAccessible::text(int startOffset, int endOffset) const
{
    const QString all = AllText();
    // A negative endOffset means up to the end. With a length of 10, text(3, -1) returns the last
    // 7 characters, and an end before the start gives an empty string.
    const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    const int end = std::clamp(
        endOffset < 0 ? static_cast<int>(all.size()) : endOffset, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int OrSetup_ViewAccessible::characterCount() const
{
    // Rebuilds the whole joined string on every call.
    return static_cast<int>(AllText().size());
}

void OrSetup_ViewAccessible::LineOf(int offset, int& line, int& column) const
{
    const auto& lines = View()->AccessibleLines();
    line = 0;
    column = std::max(0, offset);
    while (line + 1 < static_cast<int>(lines.size()) && column > lines[line].size()) {
        column -= static_cast<int>(lines[line].size()) + 1;
        ++line;
    }
}

QRect OrSetup_ViewAccessible::characterRect(int offset) const
{
    OrSetup_View* v = View();
    int line = 0;
    int column = 0;
    LineOf(offset, line, column);
    const double sx = v->viewport()->logicalDpiX() / 100.0;
    const double sy = v->viewport()->logicalDpiY() / 100.0;
    const int h = v->GetLineHeight();
    const int w = v->Fonts().GetCharWidth(CRepDevice::Screen, kRepFontNormal);
    // Positions are computed in view units, then the scroll value is subtracted and the result is
    // scaled. The column+1 term shifts boxes one character right: with w=8, column 2, no scroll
    // and sx=0.96, x is 23.
    const QRect local(static_cast<int>(((column + 1) * w - v->horizontalScrollBar()->value()) * sx),
        static_cast<int>((line * h - v->verticalScrollBar()->value()) * sy), static_cast<int>(w * sx),
        static_cast<int>(h * sy));
    // Qt expects character rectangles in screen coordinates.
    return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int OrSetup_ViewAccessible::offsetAtPoint(const QPoint& point) const
{
    OrSetup_View* v = View();
    const int line = v->PointToLine(v->viewport()->mapFromGlobal(point));
    const auto& lines = v->AccessibleLines();
    int offset = 0;
    for (int i = 0; i < line && i < static_cast<int>(lines.size()); ++i)
        offset += static_cast<int>(lines[i].size()) + 1;
    return offset;
}

void OrSetup_ViewAccessible::scrollToSubstring(int startIndex, int /*endIndex*/)
{
    int line = 0;
    int column = 0;
    LineOf(startIndex, line, column);
    // Puts the start line at the top of the view; endIndex is ignored.
    View()->verticalScrollBar()->setValue(line * View()->GetLineHeight());
}

QString OrSetup_ViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    // No attributes are reported, so the range is empty at offset.
    return QString();
}
