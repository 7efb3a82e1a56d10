#pragma once

#include "report/CRepFonts.h"

// Font metrics of the text canvas: every font is one row high; the small
// font is narrower, so that positions given in its widths keep their
// proportions on paper.
class CTextFonts : public CRepFonts {
public:
    static constexpr int kSmallCharWidth = 8;

    int GetLineHeight(CRepDevice device, int font) const override;
    int GetCharWidth(CRepDevice device, int font) const override;
};
