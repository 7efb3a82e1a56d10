/*
 * Computes the page rectangles from the paper and the fixed margins, and draws the frame with a
 * four-line footer. The frame comes first, the footer is cut from its bottom, and the content
 * rectangle fills the rest above the footer. Every rectangle uses negative y, because the page
 * lies below the paper's top edge.
 */
#include "report/CRepPage.h"

#include <algorithm>
#include <array>

#include "base/Services.h"

CRepPage::CRepPage(const CRepFonts& fonts, CRepPaper paper)
    : m_fonts(fonts)
    , m_paper(paper)
{
}

CRepRect CRepPage::GetFrameRect() const
{
    const CRepPaper& p = m_paper;
    const int left = std::max(kMarginLeft, p.offsetX);
    const int top = std::max(kMarginTop, p.offsetY);
    const int right = std::max(kMarginRight, p.width - p.offsetX - p.printWidth);
    const int bottom = std::max(kMarginBottom, p.height - p.offsetY - p.printHeight);
    // The defaults (827 by 1169, no offset, full printable area) give margins of 75, 50, 40 and
    // 50, so the rectangle is left 75, top -50, right 787, bottom -1119. Top and bottom are
    // negated because y grows upward from the paper's top edge.
    return { left, -top, p.width - right, -(p.height - bottom) };
}

CRepRect CRepPage::GetFooterRect() const
{
    CRepRect r = GetFrameRect();
    // The footer's top is five small-font printer lines above the frame's bottom, measured upward.
    r.top = r.bottom + kFooterLines * m_fonts.GetLineHeight(CRepDevice::Printer, kRepFontSmall);
    return r;
}

CRepRect CRepPage::GetContentRect() const
{
    const CRepRect frame = GetFrameRect();
    const CRepRect footer = GetFooterRect();
    // The inset shrinks the area between the frame's top and the footer's top, so report lines
    // keep clear of both drawn lines.
    return { frame.left + kInset, frame.top - kInset, frame.right - kInset, footer.top + kInset };
}

void CRepPage::DrawPageFrame(
    CRepCanvas& dc, const CServices& services, const CRepFooter& footer, int page, int pageCount) const
{
    const CRepColor black = CRepColor::Rgb(0, 0, 0);
    const CRepRect frame = GetFrameRect();
    const CRepRect foot = GetFooterRect();
    dc.DrawRect(frame, 3, black);
    dc.DrawLine(frame.left, foot.top, frame.right, foot.top, 3, black);

    const int h = m_fonts.GetLineHeight(CRepDevice::Printer, kRepFontSmall);
    const int w = m_fonts.GetCharWidth(CRepDevice::Printer, kRepFontSmall);
    // Four columns (label, value, label, value), starting at 0 and then at 35, 90 and 115
    // small-font character widths from the text's x.
    const std::vector<int> stops { 35 * w, 90 * w, 115 * w };
    const std::string pages = std::to_string(page) + "/" + std::to_string(pageCount);
    const std::array<std::array<std::string, 4>, 4> lines { {
        { services.LoadResString(21651), footer.info, services.LoadResString(21652), footer.documentTitle },
        { services.LoadResString(21653), footer.productName, services.LoadResString(21654),
            footer.firstDate },
        { services.LoadResString(21655), footer.programNumber, services.LoadResString(21656),
            footer.secondDate },
        { services.LoadResString(21657), footer.programVersion, services.LoadResString(21658), pages },
    } };
    // The first footer line starts half a line below the separator line, and each following line
    // moves down by one small-font height.
    int y = foot.top - h / 2;
    for (const auto& l : lines) {
        dc.DrawTabbedText(
            frame.left + 5 * w, y, l[0] + "\t" + l[1] + "\t" + l[2] + "\t" + l[3], kRepFontSmall, stops);
        y -= h;
    }
}
