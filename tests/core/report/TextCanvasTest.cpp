/*
 * Checks the plain-text rendering of report items. The first test lays out two TestItems with
 * tabbed lines, a plain line, separators and a two-row table at width 40, and compares the exact
 * screen text. The second test draws the whole report once, then draws every visible range
 * first..last again with y shifted up by first rows, and requires the rows of each partial draw to
 * match those of the full draw.
 */
#include <gtest/gtest.h>

#include "ReportTestItems.h"
#include "report/CRepContext.h"
#include "report/CTextCanvas.h"
#include "report/CTextReport.h"

namespace {

TEST(TextCanvas, ScreenShowsOneTextLinePerReportLine)
{
    TestItem input("Eingang", [](COrvaDrawObj& it) {
        it.AddTabbedLine("\tFuehler:\tPt100", { 5, 32, 50, 80 });
        it.AddTabbedLine("\tLeer:\t\tnach", { 5, 20, 32 });
        it.AddLine("plain");
        it.AddSeparator();
    });
    TestItem table("Tabelle", [](COrvaDrawObj& it) {
        it.AddAtom(MakeTable(2));
        it.AddSeparator();
    });
    CRepItemList list;
    list.Add(&input);
    list.Add(&table);
    CTextReport text(list, 40);
    EXPECT_EQ(text.RenderScreen(),
        "Eingang:\n"
        "========\n"
        "     Fuehler:                   Pt100\n"
        "     Leer:                      nach\n"
        "plain\n"
        "-----------------------------------------\n"
        "Tabelle:\n"
        "========\n"
        "+-Name--+Wert-+\n"
        "+-------+-----+\n"
        "|r1     |    1|\n"
        "|r2     |    2|\n"
        "-----------------------------------------\n");
}

TEST(TextCanvas, AnyVisibleRangeDrawsLinesInTheirTruePlace)
{
    TestItem a("Kopf", PlainLines(2));
    TestItem b("Tabelle", [](COrvaDrawObj& it) {
        it.AddAtom(MakeTable(4));
        it.AddTextBlock("frei\r\ntext");
    });
    CRepItemList list;
    list.Add(&a);
    list.Add(&b);
    CTextFonts fonts;
    const CRepPage page(fonts, CTextReport::PaperFor(10, 30));
    // LayoutReport returns the line count, which bounds the ranges tried below.
    const int lines = list.LayoutReport(false);
    CTextCanvas full(false);
    CRepContext all(full, 0, 0, lines - 1, fonts, page);
    list.DrawReport(all);
    for (int first = 0; first < lines; ++first) {
        for (int last = first; last < lines; ++last) {
            // As the view scrolled to `first`: y starts at that line's position.
            CTextCanvas part(false);
            // Shifting y by first row heights places line first where a view scrolled to it would
            // draw it.
            CRepContext ctx(part, -CTextCanvas::kRowHeight * first, first, last, fonts, page);
            list.DrawReport(ctx);
            EXPECT_EQ(part.GetRows(first, last), full.GetRows(first, last)) << first << ".." << last;
        }
    }
}

} // namespace
