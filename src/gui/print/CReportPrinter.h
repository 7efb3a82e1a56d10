#pragma once

#include <string>

#include "report/CRepPage.h"

class CQtRepFonts;
class CRepDocument;
class CRepPages;
class QPageLayout;
class QPageSize;
class QPagedPaintDevice;
struct CServices;

// Prints a report page by page on any paged device (printer, print preview,
// PDF writer): page frame and footer, then the page's lines clipped to the
// content rectangle, all through CQtRepCanvas.
class CReportPrinter {
public:
    CReportPrinter(const CServices& services, CRepDocument& report, CQtRepFonts& fonts, CRepPage& page,
        CRepPages& pages);

    // The paper in 0.01 inch; the device's unprintable border is the printing offset.
    static CRepPaper PaperOf(const QPageLayout& layout);

    // Measures again for the device's paper and paginates; the page count.
    int Prepare(QPagedPaintDevice& device);
    // Prints pages fromPage..toPage (from 1; 0 means the first or last page)
    // and leaves the report laid out for the screen again. False when the
    // device could not be painted on.
    bool Print(QPagedPaintDevice& device, const CRepFooter& footer, int fromPage = 0, int toPage = 0);

    // The whole report as a PDF file at path. The file is written beside the
    // target and renamed over it, so a failure never leaves a partial PDF
    // under that name; error then says why.
    static bool PrintToPdf(const CServices& services, CRepDocument& report, const CRepFooter& footer,
        const std::string& path, const QPageSize& paper, std::string& error);

private:
    const CServices& m_services;
    CRepDocument& m_report;
    CQtRepFonts& m_fonts;
    CRepPage& m_page;
    CRepPages& m_pages;
};
