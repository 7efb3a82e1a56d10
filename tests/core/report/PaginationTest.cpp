#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ReportTestItems.h"
#include "report/CRepPages.h"
#include "report/CTextReport.h"

namespace {

// A document of items in order, paginated for pages of `lines` report lines.
struct Paged {
    explicit Paged(int lines)
        : page(fonts, CTextReport::PaperFor(lines, 60))
        , pages(list, page, fonts)
    {
    }
    std::vector<std::pair<int, int>> Breaks()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& p : pages.Pages())
            out.emplace_back(p.first, p.last);
        return out;
    }
    CTextFonts fonts;
    CRepPage page;
    CRepItemList list;
    CRepPages pages;
};

using Breaks = std::vector<std::pair<int, int>>;

TEST(Pagination, TitleIsNeverSplit)
{
    // Page end on the first line of a title: the page ends one line earlier.
    TestItem a("A", PlainLines(7)); // lines 0..8
    TestItem b("B", PlainLines(3)); // title 9..10
    Paged doc(10);
    doc.list.Add(&a);
    doc.list.Add(&b);
    EXPECT_EQ(doc.pages.GetLinesPerPage(), 10);
    EXPECT_EQ(doc.Breaks(), (Breaks { { 0, 8 }, { 9, 13 } }));

    // Title ending exactly on the page end stays.
    TestItem c("C", PlainLines(6)); // lines 0..7
    TestItem d("D", PlainLines(3)); // title 8..9
    Paged fits(10);
    fits.list.Add(&c);
    fits.list.Add(&d);
    EXPECT_EQ(fits.Breaks(), (Breaks { { 0, 9 }, { 10, 12 } }));
}

TEST(Pagination, LongTableRepeatsFrameAndHeader)
{
    // 40 lines a page; the 30-row table starts 5 lines before the page end.
    TestItem a("A", PlainLines(31)); // 0..32
    TestItem b("B", [](COrvaDrawObj& it) {
        it.AddAtom(MakeTable(30)); // title 33..34, table 35..66
        it.AddSeparator(); // 67
    });
    TestItem c("C", PlainLines(58)); // 68..127
    Paged doc(40);
    doc.list.Add(&a);
    doc.list.Add(&b);
    doc.list.Add(&c);
    EXPECT_EQ(doc.Breaks(), (Breaks { { 0, 39 }, { 40, 77 }, { 78, 117 }, { 118, 127 } }));

    ReportServices env;
    CTextReport text(doc.list, 60);
    const auto pages = text.RenderPages(40, env.services, {});
    ASSERT_EQ(pages.size(), 4u);
    // Page 1 ends with frame, header and rows 1..3; page 2 repeats frame and header, then row 4.
    for (int p : { 0, 1 })
        EXPECT_NE(pages[p].find("+-Name--+Wert-+"), std::string::npos) << pages[p];
    EXPECT_NE(pages[0].find("|r3 "), std::string::npos);
    EXPECT_EQ(pages[0].find("|r4 "), std::string::npos);
    EXPECT_NE(pages[1].find("|r4 "), std::string::npos);
    EXPECT_NE(pages[1].find("|r30 "), std::string::npos);
    EXPECT_EQ(pages[1].find("|r3 "), std::string::npos);
    // The repeated head fills the two lines page 2 leaves free: every page
    // has its frame, 40 lines and the footer.
    for (const auto& page : pages)
        EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 1 + 40 + 1 + 4 + 1);
}

TEST(Pagination, TableWhoseHeaderWouldBeCutMovesToTheNextPage)
{
    for (int before : { 1, 2 }) {
        // The table starts `before` lines before the end of a 20-line page.
        TestItem a("A", PlainLines(18 - before - 2));
        TestItem b("B", [](COrvaDrawObj& it) { it.AddAtom(MakeTable(4)); });
        Paged doc(20);
        doc.list.Add(&a);
        doc.list.Add(&b);
        const int tableStart = 20 - before;
        EXPECT_EQ(doc.Breaks(), (Breaks { { 0, tableStart - 1 }, { tableStart, tableStart + 5 } })) << before;
    }
}

TEST(Pagination, OversizedHeadIsCutInsteadOfLoopingForever)
{
    // Pages of one line cannot hold a title: each page still advances.
    TestItem a("A", [](COrvaDrawObj& it) { it.AddAtom(MakeTable(2)); });
    Paged doc(1);
    doc.list.Add(&a);
    EXPECT_EQ(doc.Breaks(), (Breaks { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } }));
}

TEST(Pagination, PageFrameShowsFooter)
{
    TestItem a("A", PlainLines(12));
    CRepItemList list;
    list.Add(&a);
    ReportServices env;
    CRepFooter footer;
    footer.info = "Kessel 3";
    footer.documentTitle = "Setup1";
    footer.productName = "qSENTO K11";
    footer.firstDate = "01.02.2024";
    footer.programNumber = "4711";
    footer.secondDate = "03.04.2024";
    footer.programVersion = "1.10";
    CTextReport text(list);
    const auto pages = text.RenderPages(10, env.services, footer);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> rows;
    std::istringstream in(pages[1]);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[1].substr(0, 8), "|line 9 ");
    EXPECT_EQ(rows[1].size(), rows[0].size()); // right edge of the frame
    EXPECT_EQ(rows[11].substr(0, 3), "+--"); // separator above the footer
    const std::vector<std::vector<std::string>> expected {
        { "Info:", "Kessel 3", "Datei:", "Setup1" },
        { "Produkt:", "qSENTO K11", "Erstellt:", "01.02.2024" },
        { "Programm:", "4711", "Geaendert:", "03.04.2024" },
        { "Version:", "1.10", "Seite:", "2/2" },
    };
    for (int i = 0; i < 4; ++i) {
        // Label at 5 small characters, values at tab stops 35, 90 and 115.
        const std::string& row = rows[12 + i];
        std::size_t at = 0;
        const std::size_t cols[] = { 4, 32, 76, 96 };
        for (int f = 0; f < 4; ++f) {
            at = row.find(expected[i][f], at);
            EXPECT_EQ(at, cols[f]) << row;
        }
    }
    EXPECT_EQ(rows[16], rows[0]); // bottom edge of the frame
}

} // namespace
