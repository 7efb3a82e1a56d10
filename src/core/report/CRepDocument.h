#pragma once

struct CRepContext;

// The report side of a setup document: its report items laid out one below
// the other from line 0.
class CRepDocument {
public:
    virtual ~CRepDocument() = default;

    // Places every item (for the printout: printable items only) and returns
    // the total number of lines.
    virtual int LayoutReport(bool printing) = 0;
    // Lets the item containing pageEnd adjust it; false when no item does.
    virtual bool AdjustPageBreak(int& pageEnd, int& extraLines) = 0;
    // Draws every item into the context.
    virtual void DrawReport(CRepContext& ctx) = 0;
};
