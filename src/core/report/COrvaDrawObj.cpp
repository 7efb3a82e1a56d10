#include "report/COrvaDrawObj.h"

#include <algorithm>

#include "report/CRepContext.h"

namespace {
constexpr std::size_t kTextBlockWidth = 75;

// A line in pieces of at most n characters, broken at blanks: the blanks of
// a break end the piece before it and are not shown; only a word longer than
// a line is cut.
std::vector<std::string> CutLine(const std::string& line, std::size_t n)
{
    // Byte offsets of the characters (UTF-8), and one past the end.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < line.size();) {
        at.push_back(i);
        const auto c = static_cast<unsigned char>(line[i]);
        i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    }
    const std::size_t count = at.size();
    at.push_back(line.size());
    auto blank = [&](std::size_t k) { return line[at[k]] == ' ' || line[at[k]] == '\t'; };
    auto text = [&](std::size_t from, std::size_t to) { return line.substr(at[from], at[to] - at[from]); };

    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (count - from > n) {
        // The last blank that still lets the piece before it fit.
        std::size_t cut = from + n;
        while (cut > from && !blank(cut))
            --cut;
        std::size_t end = cut;
        while (end > from && blank(end - 1))
            --end;
        if (end == from) {
            // No blank after a word: a word longer than the line is cut.
            pieces.push_back(text(from, from + n));
            from += n;
            continue;
        }
        pieces.push_back(text(from, end));
        from = cut;
        while (from < count && blank(from))
            ++from;
    }
    pieces.push_back(text(from, count));
    return pieces;
}
} // namespace

void COrvaDrawObj::AttachOwner(COrvaObj* owner)
{
    m_built = false;
    m_owner = owner;
}

bool COrvaDrawObj::ContainsLine(int line) const
{
    if (m_excluded || m_firstLine < 0)
        return false;
    return line >= m_firstLine && line <= m_firstLine + m_lineCount - 1;
}

int COrvaDrawObj::Build(bool printing)
{
    m_excluded = printing && !m_printable;
    if (m_excluded)
        return 0;
    if (m_built)
        return m_lineCount;
    // Clear forgets the position; the layout has just set it.
    const int firstLine = m_firstLine;
    Clear();
    m_firstLine = firstLine;
    AddTitle(GetTitleText());
    FillContent();
    SetBuilt(true);
    return m_lineCount;
}

const CRepAtom* COrvaDrawObj::AtomAt(int relLine, int* atomStart) const
{
    if (relLine < 0 || relLine >= m_lineCount)
        return nullptr;
    auto it = m_atoms.upper_bound(relLine);
    if (it == m_atoms.begin())
        return nullptr;
    --it;
    if (atomStart)
        *atomStart = it->first;
    return it->second.get();
}

bool COrvaDrawObj::AdjustPageBreak(int& pageEnd, int& extraLines)
{
    if (!ContainsLine(pageEnd))
        return false;
    int start = 0;
    if (const CRepAtom* atom = AtomAt(pageEnd - m_firstLine, &start))
        atom->AdjustPageBreak(m_firstLine + start, pageEnd, extraLines);
    return true;
}

unsigned COrvaDrawObj::GetEditCommand() const
{
    return 0;
}

unsigned COrvaDrawObj::GetEditCommandAt(int line) const
{
    return ContainsLine(line) ? GetEditCommand() : 0;
}

bool COrvaDrawObj::GetLineRange(const CRepContext& ctx, int& from, int& to) const
{
    from = -1;
    to = -1;
    if (m_firstLine < 0 || m_lineCount <= 0)
        return false;
    const int first = std::max(m_firstLine, ctx.firstLine);
    const int last = std::min(m_firstLine + m_lineCount - 1, ctx.lastLine);
    if (first > last)
        return false;
    from = first - m_firstLine;
    to = last - m_firstLine;
    return true;
}

void COrvaDrawObj::Draw(CRepContext& ctx)
{
    const bool printing = ctx.IsPrinting();
    if (printing && !m_printable)
        return;
    if (!m_built)
        Build(printing);
    int from = 0;
    int to = 0;
    if (!GetLineRange(ctx, from, to))
        return;
    for (int pos = from; pos <= to;) {
        int start = 0;
        const CRepAtom* atom = AtomAt(pos, &start);
        if (!atom)
            break;
        atom->Draw(ctx, m_firstLine + start);
        pos = start + std::max(1, atom->GetLineCount());
    }
}

void COrvaDrawObj::Clear()
{
    m_atoms.clear();
    m_lineCount = 0;
    m_firstLine = -1;
}

bool COrvaDrawObj::Store(std::unique_ptr<CRepAtom> atom)
{
    if (!atom || atom->GetLineCount() < 1)
        return false;
    const int lines = atom->GetLineCount();
    m_atoms[m_lineCount] = std::move(atom);
    m_lineCount += lines;
    return true;
}

bool COrvaDrawObj::AddTitle(const std::string& text)
{
    return Store(std::make_unique<CRepAtom>(CRepAtom::kTitle, text, 2));
}

bool COrvaDrawObj::AddLine(const std::string& text)
{
    return Store(std::make_unique<CRepAtom>(CRepAtom::kPlain, text, 1));
}

bool COrvaDrawObj::AddTabbedLine(const std::string& text, std::vector<int> tabStops)
{
    return Store(std::make_unique<CRepAtom>(CRepAtom::kTabbed, text, 1, std::move(tabStops)));
}

bool COrvaDrawObj::AddSeparator()
{
    return Store(std::make_unique<CRepAtom>(CRepAtom::kSeparator, std::string(), 1));
}

bool COrvaDrawObj::AddAtom(std::unique_ptr<CRepAtom> atom)
{
    return Store(std::move(atom));
}

bool COrvaDrawObj::AddTextBlock(const std::string& text)
{
    std::size_t pos = 0;
    for (;;) {
        // "\r\r\n" (a soft break of an edit control) wins where it starts first.
        const std::size_t soft = text.find("\r\r\n", pos);
        const std::size_t hard = text.find("\r\n", pos);
        std::size_t br = hard;
        std::size_t brLen = 2;
        if (soft != std::string::npos && soft < hard) {
            br = soft;
            brLen = 3;
        }
        // The text after the last break is cut like every other line, so
        // that nothing typed runs off the view or the paper.
        const bool last = br == std::string::npos;
        for (auto& piece : CutLine(text.substr(pos, last ? std::string::npos : br - pos), kTextBlockWidth))
            if (!Store(std::make_unique<CRepAtom>(CRepAtom::kFixed, std::move(piece), 1)))
                return false;
        if (last)
            return true;
        pos = br + brLen;
    }
}

void COrvaDrawObj::FillContent()
{
    if (m_owner)
        UpdateDrawObj(m_owner);
}

void COrvaDrawObj::UpdateDrawObj(COrvaObj* /*owner*/) { }

std::string COrvaDrawObj::GetTitleText() const
{
    return ":";
}
