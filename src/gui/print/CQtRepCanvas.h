#pragma once

#include <QPointF>

#include "report/CRepCanvas.h"

class CQtRepFonts;
class QPainter;
class QRectF;

// The report canvas on a QPainter: one implementation for the screen, the
// print preview, the printer and PDF. The painter works in logical units of
// 0.01 inch with y downwards (PrepareLogical sets that up once per device);
// the canvas turns the report's upward y into the painter's downward y.
class CQtRepCanvas : public CRepCanvas {
public:
    CQtRepCanvas(QPainter& painter, const CQtRepFonts& fonts, bool printing);

    // Scales the painter from device pixels to logical units.
    static void PrepareLogical(QPainter& painter, double dpiX, double dpiY);

    bool IsPrinting() const override { return m_printing; }
    void SetOrigin(int x, int y) override;
    void SetClip(const CRepRect& rect) override;
    void ClearClip() override;
    void DrawText(int x, int y, const std::string& text, int font, unsigned align, CRepColor color,
        const CRepRect* clip) override;
    void DrawTabbedText(
        int x, int y, const std::string& text, int font, const std::vector<int>& tabStops) override;
    void DrawLine(int x1, int y1, int x2, int y2, int width, CRepColor color) override;
    void DrawRect(const CRepRect& rect, int width, CRepColor color) override;

    // Rectangle of report coordinates in the painter's coordinates.
    QRectF ToPainter(const CRepRect& rect) const;

private:
    QPointF ToPainter(double x, double y) const { return { x + m_originX, -(y + m_originY) }; }
    void SetPen(int width, CRepColor color);

    QPainter& m_painter;
    const CQtRepFonts& m_fonts;
    bool m_printing;
    int m_originX = 0;
    int m_originY = 0;
};
