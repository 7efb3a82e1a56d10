#pragma once

#include <vector>

class CRepDocument;
class CRepFonts;
class CRepPage;

// Pagination of the printout: the first and last absolute line of each page.
// Computed on first request and kept until Reset.
class CRepPages {
public:
    struct Page {
        int first;
        int last;
    };

    CRepPages(CRepDocument& document, const CRepPage& page, const CRepFonts& fonts);

    void Reset() { m_computed = false; }
    int GetPageCount();
    // Page index from 0.
    bool GetPage(int index, int& first, int& last);
    const std::vector<Page>& Pages();
    // Report lines that fit the content rectangle (at least 1).
    int GetLinesPerPage() const;

private:
    void Compute();

    CRepDocument& m_document;
    const CRepPage& m_page;
    const CRepFonts& m_fonts;
    std::vector<Page> m_pages;
    bool m_computed = false;
};
