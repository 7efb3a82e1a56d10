#pragma once

#include <vector>

#include "report/CRepDocument.h"

class COrvaDrawObj;
class COrvaObj;

// Report items in document order (not owned), laid out as one column.
class CRepItemList : public CRepDocument {
public:
    void Add(COrvaDrawObj* item);
    void Clear() { m_items.clear(); }
    const std::vector<COrvaDrawObj*>& Items() const { return m_items; }

    int LayoutReport(bool printing) override;
    bool AdjustPageBreak(int& pageEnd, int& extraLines) override;
    void DrawReport(CRepContext& ctx) override;

    // Lines of the last layout.
    int GetLineCount() const { return m_lineCount; }
    // False when any item must be built first.
    bool AllBuilt() const;
    COrvaDrawObj* ItemAt(int line) const;
    COrvaObj* OwnerAt(int line) const;
    unsigned GetEditCommandAt(int line) const;

private:
    std::vector<COrvaDrawObj*> m_items;
    int m_lineCount = 0;
};
