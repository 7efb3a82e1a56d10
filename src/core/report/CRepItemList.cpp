/*
 * Lays the items out as one column and answers line queries by scanning the items in document
 * order. LayoutReport has to run first, because it gives each item its first line, and the line
 * lookups and page breaks rely on those positions.
 */
#include "report/CRepItemList.h"

#include "report/COrvaDrawObj.h"

void CRepItemList::Add(COrvaDrawObj* item)
{
    if (item)
        m_items.push_back(item);
}

int CRepItemList::LayoutReport(bool printing)
{
    int next = 0;
    for (COrvaDrawObj* item : m_items) {
        item->SetFirstLine(next);
        next += item->Build(printing);
    }
    m_lineCount = next;
    return next;
}

bool CRepItemList::AdjustPageBreak(int& pageEnd, int& extraLines)
{
    // The first item that handles the break ends the search, so later items are never asked.
    for (COrvaDrawObj* item : m_items)
        if (item->AdjustPageBreak(pageEnd, extraLines))
            return true;
    return false;
}

void CRepItemList::DrawReport(CRepContext& ctx)
{
    for (COrvaDrawObj* item : m_items)
        item->Draw(ctx);
}

bool CRepItemList::AllBuilt() const
{
    for (const COrvaDrawObj* item : m_items)
        if (!item->IsBuilt())
            return false;
    return true;
}

COrvaDrawObj* CRepItemList::ItemAt(int line) const
{
    for (COrvaDrawObj* item : m_items)
        if (item->ContainsLine(line))
            return item;
    return nullptr;
}

COrvaObj* CRepItemList::OwnerAt(int line) const
{
    const COrvaDrawObj* item = ItemAt(line);
    return item ? item->GetOwner() : nullptr;
}

unsigned CRepItemList::GetEditCommandAt(int line) const
{
    // The first item that returns a non-zero command wins; 0 means that no item offers one at this
    // line.
    for (const COrvaDrawObj* item : m_items)
        if (unsigned cmd = item->GetEditCommandAt(line))
            return cmd;
    return 0;
}
