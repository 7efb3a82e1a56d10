#pragma once

// Device a metric is asked for: the screen, or the default printer (also used
// by the print preview).
enum class CRepDevice { Screen, Printer };

// Metrics of the report's four fonts on screen and printer, in logical units
// (0.01 inch). Font 0 is small, 2 the title font, anything else the normal
// font. The normal font's line height is the line height of the report on
// that device.
class CRepFonts {
public:
    virtual ~CRepFonts() = default;

    virtual int GetLineHeight(CRepDevice device, int font) const = 0;
    virtual int GetCharWidth(CRepDevice device, int font) const = 0;
    // Forgets measured values so that the next request measures again.
    virtual void Reset() { }
};
