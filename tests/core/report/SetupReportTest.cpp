/*
 * Renders the setup report of a new OrSetup_482_Doc through CTextReport and checks its plain text:
 * the section order, the labels and values of the input and output sections, the column-wise
 * customer table, the comment, the footer, and which edit command each line carries. The fixture
 * loads the German texts, fixes the short date format and the clock, and starts a new document
 * titled Setup1. Lines renders afresh on each call, so a test can change the document and read the
 * effect on its next call. Section and Label cut that text into the body lines of one section and
 * the label of each line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ReportTestItems.h"
#include "TestServices.h"
#include "base/ModuleText.h"
#include "model/CEingangData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupReport.h"
#include "report/CTextReport.h"

namespace {

// A new setup with the German texts.
struct SetupReportTest : ::testing::Test {
    SetupReportTest()
    {
        LoadGermanTexts(env.strings);
        env.profile.WriteString("Settings", "ShortDate", "dd.MM.yyyy");
        env.clock.SetNow(1797076800); // 2026-12-12
        doc.OnNewDocument();
        doc.SetTitle("Setup1");
    }

    // Splits the rendered screen on newlines; getline adds no empty entry for the final newline.
    std::vector<std::string> Lines()
    {
        CTextReport text(report);
        std::istringstream in(text.RenderScreen());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Members are constructed in declaration order: doc needs env.services, and report needs both
    // env.services and doc, so this order must stay.
    ReportServices env;
    OrSetup_482_Doc doc { env.services };
    CSetupReport report { env.services, doc };
};

// Lines of the section with this title, without title, underline and separator.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& title)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != title + ":")
            continue;
        for (std::size_t j = i + 2; j < lines.size() && lines[j].rfind("---", 0) != 0; ++j)
            out.push_back(lines[j]);
        break;
    }
    return out;
}

// Returns the text from the first non-space character through the first ':', e.g. "     Offset:
// 0.0" gives "Offset:". A blank line gives "".
std::string Label(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? "" : line.substr(start, line.find(':') - start + 1);
}

std::vector<std::string> Labels(const std::vector<std::string>& section)
{
    std::vector<std::string> out;
    for (const auto& l : section)
        out.push_back(Label(l));
    return out;
}

TEST_F(SetupReportTest, NewSetupShowsSectionsInDocumentOrder)
{
    const auto lines = Lines();
    std::vector<std::string> titles;
    // A title is any non-empty line followed by a line of '=' of the same length.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].empty() && lines[i + 1] == std::string(lines[i].size(), '='))
            titles.push_back(lines[i]);
    // File information first, the registered objects in registration order, the comment last.
    EXPECT_EQ(titles,
        (std::vector<std::string> { "Dateiinformation:", "Messstellennummer:", "Eingang:", "Ausgang:",
            "Kundenlinearisierung:", "Kommentar:" }));

    const auto header = Section(lines, "Dateiinformation");
    // The file information header has exactly 9 body lines, and its first line pads the
    // "Programm:" label to 30 columns.
    ASSERT_EQ(header.size(), 9u);
    EXPECT_EQ(header[0].substr(0, 30), "Programm:                     ");
    EXPECT_NE(header[0].find("qSENTO K11 Petite        Erstellt am:                  12.12.2026"),
        std::string::npos);
    EXPECT_EQ(header[3], "");
    EXPECT_EQ(header[4], "Zeile 1:");

    // Pt100 DIN in connection 0: no lead resistance, no cold junction.
    EXPECT_EQ(Labels(Section(lines, "Eingang")),
        (std::vector<std::string> {
            "Eingang:", "Anschluss:", "Sensor:", "Messbereich:", "Offset:", "Filterzeit:" }));
    EXPECT_EQ(Section(lines, "Eingang")[3], "     Messbereich:               0.0 .. 100.0\u00b0C");
    EXPECT_EQ(Section(lines, "Eingang")[4], "     Offset:                    0.0\u00b0C");
    EXPECT_EQ(Section(lines, "Ausgang"),
        (std::vector<std::string> { "     Ausgang: 4 ... 20 mA", "     Ausgangsoption:            aus",
            "     Kennlinie:                 steigend (4 mA bei Messbereichsanfang)" }));
    EXPECT_EQ(Section(lines, "Kundenlinearisierung"),
        (std::vector<std::string> { "     Keine Kundenlinearisierung definiert." }));
}

TEST_F(SetupReportTest, InputSectionFollowsSensorAndConnection)
{
    CKonfigParamData* k = doc.GetKonfig();
    ASSERT_NE(k, nullptr);
    // Connection 2 adds the lead resistance line after "Anschluss:".
    ASSERT_TRUE(k->SetConnection(2));
    ASSERT_TRUE(k->SetLeadResistance(1.5));
    EXPECT_EQ(Labels(Section(Lines(), "Eingang")),
        (std::vector<std::string> { "Eingang:", "Anschluss:", "Leitungswiderstand:", "Sensor:",
            "Messbereich:", "Offset:", "Filterzeit:" }));
    EXPECT_NE(Section(Lines(), "Eingang")[2].find("1.5 Ohm"), std::string::npos);

    // Thermocouple with internal, then external cold junction (no sensor table here).
    ASSERT_TRUE(k->SetInputClass(0));
    auto input = Section(Lines(), "Eingang");
    EXPECT_EQ(Labels(input),
        (std::vector<std::string> {
            "Eingang:", "Sensor:", "Messbereich:", "Offset:", "Filterzeit:", "Vergleichsstelle:" }));
    EXPECT_EQ(input.back(), "     Vergleichsstelle:          intern");
    ASSERT_TRUE(k->SetExternalColdJunction(1));
    EXPECT_EQ(Section(Lines(), "Eingang").back(), "     Vergleichsstelle:          ???");
    // Rendering these states must not show the user any message.
    EXPECT_TRUE(env.ui.Messages().empty());
}

TEST_F(SetupReportTest, CustomerTableFillsRowsColumnWise)
{
    auto* mani = dynamic_cast<CKundLinMani*>(doc.FindObject(CKundLinMani::kClass));
    ASSERT_NE(mani, nullptr);
    // Seven points fill the table column-wise over 3 rows. Point n (from 1) goes to row (n-1)%3
    // and group (n-1)/3; each group starts at column 4·group with its number, then R and T. E.g.
    // point 4 lands in row 0, group 1: cell (0,4) is "4", (0,5) is 100 + 10·3 = 130.000, and (0,6)
    // is 25·3 = 75.000.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(mani->SetValue(100.0 + 10 * i, i));
        ASSERT_TRUE(mani->SetTemperature(25.0 * i, i));
    }
    report.LayoutReport(false);
    const auto& items = report.Items().Items();
    const CSetupDrawObj* item = nullptr;
    for (const auto* it : items)
        if (it->GetOwner() == mani)
            item = static_cast<const CSetupDrawObj*>(it);
    ASSERT_NE(item, nullptr);
    const auto* table = dynamic_cast<const CTabAtom*>(item->AtomAt(2));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 11);
    EXPECT_EQ(table->GetHeader(1), "R / Ohm");
    EXPECT_EQ(table->GetHeader(2), "T / \u00b0C");
    ASSERT_EQ(table->GetRowCount(), 3);
    const std::vector<std::vector<std::string>> numbers { { "1", "4", "7" }, { "2", "5", "" },
        { "3", "6", "" } };
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(table->GetCell(r, g * 4), numbers[r][g]) << r << "," << g;
    EXPECT_EQ(table->GetCell(0, 5), "130.000");
    EXPECT_EQ(table->GetCell(0, 6), "75.000");
    // Cell (1,10) stays empty because there is no point 8.
    EXPECT_EQ(table->GetCell(1, 10), "");

    const std::string text = CTextReport(report).RenderScreen();
    EXPECT_NE(text.find("| 1 |   100.000    |    0.000     || 4 |   130.000    |    75.000    || 7 |"),
        std::string::npos)
        << text;
    // The table's line, four lines into the item, opens the customer table editor.
    EXPECT_EQ(report.Items().GetEditCommandAt(item->GetFirstLine() + 4), CSetupDrawObj::kCmdCustomerTable);
}

TEST_F(SetupReportTest, CommentIsLastAndFooterComesFromFileInformation)
{
    // The CRLF in the comment text splits it into two report lines.
    ASSERT_TRUE(doc.GetDateiInfoText().SetText("Erste Zeile\r\nZweite Zeile"));
    ASSERT_TRUE(doc.GetDateiInfo().SetTextLine(1, "Kessel 3"));
    const auto lines = Lines();
    EXPECT_EQ(Section(lines, "Kommentar"), (std::vector<std::string> { "Erste Zeile", "Zweite Zeile" }));

    const CRepFooter footer = report.GetFooter();
    EXPECT_EQ(footer.info, "Kessel 3");
    EXPECT_EQ(footer.documentTitle, "Setup1");
    EXPECT_EQ(footer.productName, "qSENTO K11 Petite");
    EXPECT_EQ(footer.firstDate, "12.12.2026");
    EXPECT_EQ(footer.programVersion, "1.09");

    const int input = 11 + 5; // after the header (11 lines) and the tag number (5 lines)
    EXPECT_EQ(report.Items().GetEditCommandAt(input), CSetupDrawObj::kCmdInput);
    // The first line edits the file information and the last rendered line edits the file text.
    EXPECT_EQ(report.Items().GetEditCommandAt(0), CSetupDrawObj::kCmdFileInfo);
    EXPECT_EQ(
        report.Items().GetEditCommandAt(static_cast<int>(lines.size()) - 1), CSetupDrawObj::kCmdFileText);
}

} // namespace
