#pragma once

#include <string>
#include <vector>

struct CRepContext;

// One element of a report item: a title, a line of text, a separator or (in
// CTabAtom) a framed table. It covers one or more report lines.
class CRepAtom {
public:
    enum Kind : int { kTitle = 0, kTabbed = 1, kPlain = 2, kSeparator = 3, kFixed = 4, kTable = 5 };

    CRepAtom() = default;
    CRepAtom(int kind, std::string text, int lineCount, std::vector<int> tabStops = {});
    virtual ~CRepAtom() = default;
    CRepAtom(const CRepAtom&) = delete;
    CRepAtom& operator=(const CRepAtom&) = delete;

    // The pagination proposes pageEnd as the last line of a page; an atom
    // starting at atomLine may move it up, and may ask for extra lines on the
    // next page (repeated table head).
    virtual void AdjustPageBreak(int atomLine, int& pageEnd, int& extraLines) const;
    // Draws the atom at absolute line atomLine at ctx.y and moves ctx.y down
    // by the atom's lines.
    virtual void Draw(CRepContext& ctx, int atomLine) const;
    // A blank after every tab that is followed by a tab or ends the text, so
    // that empty fields keep their column.
    virtual std::string PrepareTabs(const std::string& text) const;

    int GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_text; }
    int GetLineCount() const { return m_lineCount; }
    int GetTabCount() const { return m_tabCount; }
    // Tab stops in character widths.
    const std::vector<int>& GetTabStops() const { return m_tabStops; }

protected:
    std::string m_text;
    int m_kind = kTable;
    int m_tabCount = 0;
    std::vector<int> m_tabStops;
    int m_lineCount = 0;
};
