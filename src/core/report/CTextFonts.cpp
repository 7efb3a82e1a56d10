/*
 * Reports font metrics that match the text canvas: every font is one row high, and only the small
 * font has a different character width.
 */
#include "report/CTextFonts.h"

#include "report/CTextCanvas.h"

int CTextFonts::GetLineHeight(CRepDevice /*device*/, int /*font*/) const
{
    return CTextCanvas::kRowHeight;
}

int CTextFonts::GetCharWidth(CRepDevice /*device*/, int font) const
{
    return font == kRepFontSmall ? kSmallCharWidth : CTextCanvas::kColWidth;
}
