#pragma once

#include <string>

#include "report/CRepCanvas.h"
#include "report/CRepFonts.h"

struct CServices;

// Geometry of the default printer's paper in 0.01 inch: the physical page and
// the printable area with its offset from the paper's top-left corner.
struct CRepPaper {
    int width = 827;
    int height = 1169;
    int offsetX = 0;
    int offsetY = 0;
    int printWidth = 827;
    int printHeight = 1169;

    bool operator==(const CRepPaper&) const = default;
};

// Values of the page frame's footer, taken from the document's file information.
struct CRepFooter {
    std::string info; // the second of the five text fields
    std::string documentTitle;
    std::string productName;
    std::string firstDate;
    std::string programNumber;
    std::string secondDate;
    std::string programVersion;
};

// Page layout of the printout. Rectangles are in paper coordinates: origin at
// the paper's top-left corner, y growing upward (so the page lies below 0).
class CRepPage {
public:
    static constexpr int kMarginLeft = 75;
    static constexpr int kMarginTop = 50;
    static constexpr int kMarginRight = 40;
    static constexpr int kMarginBottom = 50;
    static constexpr int kInset = 10;
    static constexpr int kFooterLines = 5;

    explicit CRepPage(const CRepFonts& fonts, CRepPaper paper = {});

    void SetPaper(const CRepPaper& paper) { m_paper = paper; }
    const CRepPaper& GetPaper() const { return m_paper; }

    // The area inside the margins; no margin is smaller than the printer's
    // unprintable border.
    CRepRect GetFrameRect() const;
    // The bottom five small-font lines of the frame area.
    CRepRect GetFooterRect() const;
    // Where the report lines go: the frame area above the footer, shrunk by 10.
    CRepRect GetContentRect() const;

    // Frame and footer of one page (page numbers from 1), in paper coordinates.
    void DrawPageFrame(
        CRepCanvas& dc, const CServices& services, const CRepFooter& footer, int page, int pageCount) const;

private:
    const CRepFonts& m_fonts;
    CRepPaper m_paper;
};
