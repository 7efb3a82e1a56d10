/*
 * Holds one report atom, a title, plain, tabbed, fixed-pitch or separator block spanning a given
 * number of lines, and draws it at the context's current y. Draw then moves y down by the atom's
 * lines, so atoms drawn in order stack; AdjustPageBreak keeps a title from ending a page.
 */
#include "report/CRepAtom.h"

#include "report/CRepContext.h"
#include "report/CRepPage.h"

CRepAtom::CRepAtom(int kind, std::string text, int lineCount, std::vector<int> tabStops)
    : m_text(std::move(text))
    , m_kind(kind)
    , m_tabCount(static_cast<int>(tabStops.size()))
    , m_tabStops(std::move(tabStops))
    , m_lineCount(lineCount)
{
}

void CRepAtom::AdjustPageBreak(int atomLine, int& pageEnd, int& /*extraLines*/) const
{
    // A title is never split: the page ends before it.
    if (m_kind == kTitle && pageEnd == atomLine)
        pageEnd = atomLine - 1;
}

std::string CRepAtom::PrepareTabs(const std::string& text) const
{
    std::string out;
    out.reserve(text.size() + 4);
    // A blank follows each tab that ends the text or comes before another tab, e.g. "\tA\t\tB"
    // becomes "\tA\t \tB".
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\t' && (i + 1 == text.size() || text[i + 1] == '\t'))
            out += ' ';
    }
    return out;
}

void CRepAtom::Draw(CRepContext& ctx, int atomLine) const
{
    const int h = ctx.LineHeight();
    const int w = ctx.CharWidth();
    const bool paper = ctx.IsPrinting();
    switch (m_kind) {
    case kTitle:
        // A title cut at the top is drawn in its true place.
        if (atomLine < ctx.firstLine)
            ctx.y += (ctx.firstLine - atomLine) * h;
        ctx.dc.DrawText(0, ctx.y, m_text, kRepFontTitle, kRepAlignLeft,
            paper ? CRepColor::Default() : CRepColor::Rgb(0, 0, 255), nullptr);
        break;
    case kTabbed: {
        std::vector<int> stops;
        stops.reserve(m_tabStops.size());
        for (int s : m_tabStops)
            stops.push_back(s * w);
        ctx.dc.DrawTabbedText(0, ctx.y, PrepareTabs(m_text), kRepFontNormal, stops);
        break;
    }
    case kPlain:
        ctx.dc.DrawText(0, ctx.y, m_text, kRepFontNormal, kRepAlignLeft, CRepColor::Default(), nullptr);
        break;
    case kSeparator: {
        // The rule sits half a line from the current y, in the middle of its line; it is black on
        // paper and red on screen.
        const int y = ctx.y - h / 2;
        ctx.dc.DrawLine(0, y, ctx.page.GetContentRect().Width(), y, 3,
            paper ? CRepColor::Rgb(0, 0, 0) : CRepColor::Rgb(255, 0, 0));
        break;
    }
    case kFixed:
        ctx.dc.DrawText(0, ctx.y, m_text, kRepFontFixed, kRepAlignLeft, CRepColor::Default(), nullptr);
        break;
    default:
        break;
    }
    // Lines are counted by subtracting, so the next atom starts this atom's line count lower.
    ctx.y -= m_lineCount * h;
}
