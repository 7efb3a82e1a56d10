#pragma once

#include "report/CRepCanvas.h"
#include "report/CRepFonts.h"

class CRepPage;
class CRepPages;

// One drawing pass over the report: where to draw, which absolute lines, and
// the running y of the next atom (updated as atoms are drawn).
struct CRepContext {
    CRepContext(CRepCanvas& canvas, int startY, int first, int last, const CRepFonts& fontSet,
        const CRepPage& pageLayout, CRepPages* pagination = nullptr)
        : dc(canvas)
        , y(startY)
        , firstLine(first)
        , lastLine(last)
        , fonts(fontSet)
        , page(pageLayout)
        , pages(pagination)
    {
    }

    CRepCanvas& dc;
    int y;
    int firstLine;
    int lastLine;
    const CRepFonts& fonts;
    const CRepPage& page;
    CRepPages* pages;

    bool IsPrinting() const { return dc.IsPrinting(); }
    CRepDevice Device() const { return IsPrinting() ? CRepDevice::Printer : CRepDevice::Screen; }
    // Height of one report line and width of one character of the normal font.
    int LineHeight() const { return fonts.GetLineHeight(Device(), kRepFontNormal); }
    int CharWidth() const { return fonts.GetCharWidth(Device(), kRepFontNormal); }
};
