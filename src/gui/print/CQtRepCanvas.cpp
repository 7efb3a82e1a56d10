/*
 * Draws report text, lines and rectangles on a QPainter whose units PrepareLogical has set to 0.01
 * inch. Every report coordinate passes through ToPainter, which adds the origin from SetOrigin and
 * flips y so that report y grows upwards. Clipping, font and pen are painter state, so each call
 * sets what it needs before drawing. Callers scale the painter first, then set origin and clip
 * before drawing a region.
 */
#include "print/CQtRepCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "print/CQtRepFonts.h"

namespace {
QColor ToQColor(CRepColor c)
{
    // Default colours draw as black; any other colour is used as its RGB value.
    return c.isDefault ? QColor(Qt::black) : QColor(c.r, c.g, c.b);
}
} // namespace

CQtRepCanvas::CQtRepCanvas(QPainter& painter, const CQtRepFonts& fonts, bool printing)
    : m_painter(painter)
    , m_fonts(fonts)
    , m_printing(printing)
{
}

void CQtRepCanvas::PrepareLogical(QPainter& painter, double dpiX, double dpiY)
{
    // 100 logical units per inch: at 300 dpi the scale is 3, so 1 unit covers 3 device pixels.
    painter.scale(dpiX / 100.0, dpiY / 100.0);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

void CQtRepCanvas::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

QRectF CQtRepCanvas::ToPainter(const CRepRect& r) const
{
    const QPointF a = ToPainter(r.left, r.top);
    const QPointF b = ToPainter(r.right, r.bottom);
    // The y flip makes the report's top the larger painter y, so normalized() restores a positive
    // height.
    return QRectF(a, b).normalized();
}

void CQtRepCanvas::SetClip(const CRepRect& rect)
{
    m_painter.setClipRect(ToPainter(rect));
}

void CQtRepCanvas::ClearClip()
{
    m_painter.setClipping(false);
}

void CQtRepCanvas::SetPen(int width, CRepColor color)
{
    QPen pen(ToQColor(color));
    // A width of zero or less still draws one logical unit (0.01 inch) wide.
    pen.setWidthF(std::max(1, width));
    // Flat caps and miter joins keep line ends and rectangle corners at the given coordinates,
    // without a half-width overhang.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void CQtRepCanvas::DrawText(
    int x, int y, const std::string& text, int font, unsigned align, CRepColor color, const CRepRect* clip)
{
    if (text.empty())
        return;
    const QString s = QString::fromStdString(text);
    const QFont& f = m_fonts.Font(font);
    m_painter.setFont(f);
    m_painter.setPen(ToQColor(color));
    QPointF p = ToPainter(x, y);
    // The width is subtracted in painter units after the flip: for a 60-unit wide text, right
    // alignment starts it 60 left of x and centring starts it 30 left.
    if (align == kRepAlignRight || align == kRepAlignCenter) {
        const double width = QFontMetricsF(f).horizontalAdvance(s);
        p.rx() -= align == kRepAlignRight ? width : width / 2;
    }
    // drawText places the baseline at the point, while the report's y is the top of the line.
    p.ry() += m_fonts.Ascent(font);
    if (!clip) {
        m_painter.drawText(p, s);
        return;
    }
    // save/restore confines the extra clip to this one text, and intersecting keeps any clip set
    // through SetClip in force.
    m_painter.save();
    m_painter.setClipRect(ToPainter(*clip), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.drawText(p, s);
    m_painter.restore();
}

void CQtRepCanvas::DrawTabbedText(
    int x, int y, const std::string& text, int font, const std::vector<int>& tabStops)
{
    const QFont& f = m_fonts.Font(font);
    const QFontMetricsF fm(f);
    m_painter.setFont(f);
    // Tabbed text is always black, whatever colour earlier calls used.
    m_painter.setPen(Qt::black);
    const QPointF origin = ToPainter(x, y) + QPointF(0, m_fonts.Ascent(font));
    // Without stops a tab advances by eight average characters.
    const double defaultTab = 8.0 * m_fonts.GetCharWidth(CRepDevice::Screen, font);
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('\t'));
    double pos = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            // Stops are offsets from x and are taken in listed order: the first stop beyond the
            // current position wins. Past the last stop the next multiple of the default tab
            // applies, e.g. with a 48-unit tab a position of 50 moves to 96.
            auto next = std::find_if(tabStops.begin(), tabStops.end(), [pos](int s) { return s > pos; });
            pos = next != tabStops.end() ? *next : (std::floor(pos / defaultTab) + 1) * defaultTab;
        }
        // An empty part, such as one between two adjacent tabs, draws nothing but still advances
        // to the next stop.
        if (!parts[i].isEmpty()) {
            m_painter.drawText(origin + QPointF(pos, 0), parts[i]);
            pos += fm.horizontalAdvance(parts[i]);
        }
    }
}

void CQtRepCanvas::DrawLine(int x1, int y1, int x2, int y2, int width, CRepColor color)
{
    SetPen(width, color);
    m_painter.drawLine(ToPainter(x1, y1), ToPainter(x2, y2));
}

void CQtRepCanvas::DrawRect(const CRepRect& rect, int width, CRepColor color)
{
    SetPen(width, color);
    // Only the outline is drawn; the brush would otherwise fill the rectangle.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(ToPainter(rect));
}
