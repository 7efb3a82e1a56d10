#pragma once

#include <string>
#include <vector>

#include "report/CRepPage.h"
#include "report/CTextFonts.h"

class CRepDocument;
struct CServices;

// Renders a report as plain text: as the setup view shows it (one report line
// per text line), or page by page with frame and footer as printed.
class CTextReport {
public:
    static constexpr int kColumns = 116;

    explicit CTextReport(CRepDocument& document, int columns = kColumns);

    // Every report line, each ended by "\n".
    std::string RenderScreen();
    // One text per printed page of linesPerPage report lines. Leaves the
    // document laid out for the screen again.
    std::vector<std::string> RenderPages(
        int linesPerPage, const CServices& services, const CRepFooter& footer);

    // Paper whose content rectangle holds exactly lines x columns characters.
    static CRepPaper PaperFor(int lines, int columns);

private:
    CRepDocument& m_document;
    int m_columns;
    CTextFonts m_fonts;
};
