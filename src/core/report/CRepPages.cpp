/*
 * Splits the laid-out report into pages of whole lines and caches the result until Reset. Compute
 * lays the document out for printing, proposes a full page from the content height, and lets the
 * document move the break up. Lines that the document asks for on the next page shorten that page.
 */
#include "report/CRepPages.h"

#include <algorithm>
#include <cstdlib>

#include "report/CRepDocument.h"
#include "report/CRepFonts.h"
#include "report/CRepPage.h"

CRepPages::CRepPages(CRepDocument& document, const CRepPage& page, const CRepFonts& fonts)
    : m_document(document)
    , m_page(page)
    , m_fonts(fonts)
{
}

int CRepPages::GetLinesPerPage() const
{
    // Font 1 is the normal font, whose printer height is the height of one report line. A zero or
    // negative height falls back to one line per page.
    const int h = m_fonts.GetLineHeight(CRepDevice::Printer, 1);
    if (h <= 0)
        return 1;
    return std::max(1, std::abs(m_page.GetContentRect().Height() / h));
}

void CRepPages::Compute()
{
    m_pages.clear();
    m_computed = true;
    const int perPage = GetLinesPerPage();
    const int total = m_document.LayoutReport(true);
    int first = 0;
    // An empty report (total 0) makes the loop never run, which leaves no pages.
    int last = std::min(perPage - 1, total - 1);
    while (first <= total - 1) {
        const int proposed = last;
        int extra = 0;
        m_document.AdjustPageBreak(last, extra);
        // A title or table head taller than the room left on an otherwise
        // empty page is cut rather than pushed on forever.
        if (last < first) {
            last = proposed;
            extra = 0;
        }
        m_pages.push_back({ first, last });
        first = last + 1;
        // Example: with 50 lines per page, 120 in total, and a break moved to 45 with 2 extra
        // lines, the next page runs from 46 to min(max(46, 93), 119) = 93. The max keeps at least
        // one line per page.
        last = std::min(std::max(first, first + perPage - 1 - extra), total - 1);
    }
}

const std::vector<CRepPages::Page>& CRepPages::Pages()
{
    if (!m_computed)
        Compute();
    return m_pages;
}

int CRepPages::GetPageCount()
{
    return static_cast<int>(Pages().size());
}

bool CRepPages::GetPage(int index, int& first, int& last)
{
    const auto& pages = Pages();
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return false;
    first = pages[index].first;
    last = pages[index].last;
    return true;
}
