#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/CRepAtom.h"

class COrvaObj;
struct CRepContext;

// The report item of a parameter object: its section in the setup view and
// the printout, a list of atoms keyed by their first line relative to the
// item's first line. The owner embeds it and returns it from GetPrintItem;
// LinkPrintItem calls AttachOwner. The item never owns its owner.
class COrvaDrawObj {
public:
    COrvaDrawObj() = default;
    virtual ~COrvaDrawObj() = default;
    COrvaDrawObj(const COrvaDrawObj&) = delete;
    COrvaDrawObj& operator=(const COrvaDrawObj&) = delete;

    // Shows owner from now on; the atoms are rebuilt on next use.
    virtual void AttachOwner(COrvaObj* owner);
    virtual void SetBuilt(bool built) { m_built = built; }
    virtual bool IsBuilt() const { return m_built; }
    virtual void SetPrintable(bool printable) { m_printable = printable; }
    virtual bool IsPrintable() const { return m_printable; }
    virtual void SetFirstLine(int line) { m_firstLine = line; }
    virtual bool ContainsLine(int line) const;
    // Builds the atoms when needed and returns the lines the item takes;
    // 0 in the printout for an item that is not printable.
    virtual int Build(bool printing);
    // True when pageEnd lies in this item; its atom may then move pageEnd up
    // and ask for extra lines on the next page.
    virtual bool AdjustPageBreak(int& pageEnd, int& extraLines);
    // Command that edits the owner, 0 when none.
    virtual unsigned GetEditCommand() const;
    virtual unsigned GetEditCommandAt(int line) const;
    virtual void Draw(CRepContext& ctx);
    virtual void Clear();

    bool AddTitle(const std::string& text);
    bool AddLine(const std::string& text);
    // Fixed-pitch lines: one per line break, lines wrapped at blanks to 75
    // characters (a word longer than a line is cut).
    bool AddTextBlock(const std::string& text);
    // Tab stops in character widths.
    bool AddTabbedLine(const std::string& text, std::vector<int> tabStops);
    bool AddSeparator();
    // Adds a prepared atom (e.g. a CTabAtom); refused when it has no lines.
    bool AddAtom(std::unique_ptr<CRepAtom> atom);

    // Lines of this item inside the context's range, relative to the item.
    virtual bool GetLineRange(const CRepContext& ctx, int& from, int& to) const;
    // Fills the atoms for the owner after the title; each kind of section
    // overrides it (the base adds nothing).
    virtual void UpdateDrawObj(COrvaObj* owner);
    // Title of the section, the owner's display name and ":" (the base has
    // no name to give).
    virtual std::string GetTitleText() const;

    COrvaObj* GetOwner() const { return m_owner; }
    int GetFirstLine() const { return m_firstLine; }
    int GetLineCount() const { return m_lineCount; }
    // Atoms by relative first line.
    const std::map<int, std::unique_ptr<CRepAtom>>& GetAtoms() const { return m_atoms; }
    // The atom covering the relative line, or null.
    const CRepAtom* AtomAt(int relLine, int* atomStart = nullptr) const;

protected:
    // Adds the content after the title; by default UpdateDrawObj for the owner.
    virtual void FillContent();

private:
    bool Store(std::unique_ptr<CRepAtom> atom);

    std::map<int, std::unique_ptr<CRepAtom>> m_atoms;
    bool m_built = false;
    bool m_printable = true;
    // Set while the item is laid out for print without being printable.
    bool m_excluded = false;
    COrvaObj* m_owner = nullptr;
    int m_lineCount = 0;
    int m_firstLine = -1;
};
