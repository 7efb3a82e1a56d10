#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rectangle in logical units of 0.01 inch; y grows upward, so top > bottom.
struct CRepRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};

// A colour, or the device's default colour (black ink, the current text colour).
struct CRepColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool isDefault = true;

    static CRepColor Default() { return {}; }
    static CRepColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return { r, g, b, false }; }
};

// Text alignment relative to the reference x, as the report items use it.
enum : unsigned { kRepAlignLeft = 0, kRepAlignRight = 2, kRepAlignCenter = 6 };

// Fonts of the report: small, normal, title and fixed pitch.
enum : int { kRepFontSmall = 0, kRepFontNormal = 1, kRepFontTitle = 2, kRepFontFixed = 3 };

// What the report items draw on: the screen, the printer or a text grid.
// Coordinates are logical units (0.01 inch) with y growing upward; a text is
// placed with the top of its line at y.
class CRepCanvas {
public:
    virtual ~CRepCanvas() = default;

    // True on paper (printer and preview): colours change and tables are cut into pages.
    virtual bool IsPrinting() const = 0;

    // The point (x, y) of the current coordinates becomes the new origin.
    virtual void SetOrigin(int x, int y) = 0;
    // Limits all further drawing to the rectangle (current coordinates).
    virtual void SetClip(const CRepRect& rect) = 0;
    virtual void ClearClip() = 0;

    // Text with one of the four report fonts; align is kRepAlign*; clip, when
    // given, cuts the text to that rectangle.
    virtual void DrawText(int x, int y, const std::string& text, int font, unsigned align, CRepColor color,
        const CRepRect* clip)
        = 0;
    // Text whose tabs advance to the next stop (logical units from x).
    virtual void DrawTabbedText(
        int x, int y, const std::string& text, int font, const std::vector<int>& tabStops)
        = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, int width, CRepColor color) = 0;
    // Outline of a rectangle.
    virtual void DrawRect(const CRepRect& rect, int width, CRepColor color) = 0;
};
