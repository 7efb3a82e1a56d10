/*
 * Checks how report items lay out their content. A COrvaDrawObj builds atoms keyed by the line
 * each starts on. CRepItemList places items one after another and keeps a build until AttachOwner
 * invalidates it. It also tells which item and edit command a line belongs to, counting
 * non-printable items on screen but not on paper.
 */
#include <gtest/gtest.h>

#include "ReportTestItems.h"
#include "report/CTextReport.h"

namespace {

// Texts of all atoms, in the order GetAtoms iterates them.
std::vector<std::string> Texts(const COrvaDrawObj& item)
{
    std::vector<std::string> out;
    for (const auto& [line, atom] : item.GetAtoms())
        out.push_back(atom->GetText());
    return out;
}

TEST(ReportItem, AtomsAreKeyedByTheirFirstLine)
{
    TestItem item("Eingang", [](COrvaDrawObj& it) {
        it.AddTabbedLine("a\tb", { 5, 32 });
        it.AddAtom(MakeTable(3));
        it.AddSeparator();
    });
    // Two title lines, one tabbed line, five lines for the three-row table (its rows plus two) and
    // one separator, hence keys 0, 2, 3 and 8.
    EXPECT_EQ(item.Build(false), 2 + 1 + 5 + 1);
    std::vector<int> keys;
    for (const auto& [line, atom] : item.GetAtoms())
        keys.push_back(line);
    EXPECT_EQ(keys, (std::vector<int> { 0, 2, 3, 8 }));
    EXPECT_EQ(item.GetAtoms().at(0)->GetText(), "Eingang:");

    int start = -1;
    ASSERT_NE(item.AtomAt(6, &start), nullptr);
    EXPECT_EQ(start, 3); // a line inside the table belongs to the table
    EXPECT_EQ(item.AtomAt(9), nullptr);
    EXPECT_FALSE(item.AddAtom(std::make_unique<CRepAtom>(CRepAtom::kPlain, "x", 0)));
}

TEST(ReportItem, LayoutKeepsPositionAndRebuildsAfterAttach)
{
    int fills = 0;
    TestItem head("Kopf", PlainLines(2));
    TestItem body(
        "Eingang",
        [&fills](COrvaDrawObj& it) {
            ++fills;
            it.AddLine("x");
        },
        32886);
    CRepItemList list;
    list.Add(&head);
    list.Add(&body);

    EXPECT_EQ(list.LayoutReport(false), 4 + 3);
    EXPECT_EQ(body.GetFirstLine(), 4); // the first build does not lose the position
    EXPECT_EQ(list.LayoutReport(false), 7);
    EXPECT_EQ(fills, 1);
    // Attaching an owner marks the item unbuilt, so the next layout calls FillContent again.
    body.AttachOwner(nullptr);
    EXPECT_FALSE(list.AllBuilt());
    list.LayoutReport(false);
    EXPECT_EQ(fills, 2);

    EXPECT_EQ(list.GetEditCommandAt(3), 0u);
    EXPECT_EQ(list.GetEditCommandAt(4), 32886u);
    EXPECT_EQ(list.GetEditCommandAt(6), 32886u);
    EXPECT_EQ(list.GetEditCommandAt(7), 0u);
    EXPECT_EQ(list.ItemAt(5), &body);
}

TEST(ReportItem, TextBlockWrapsEveryLineAt75Characters)
{
    const std::string hundred(100, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> atoms;
    } cases[] = {
        { hundred + "\r\n", { std::string(75, 'x'), std::string(25, 'x'), "" } },
        { hundred, { std::string(75, 'x'), std::string(25, 'x') } },
        { "kurz\r\n" + std::string(300, 'z'),
            { "kurz", std::string(75, 'z'), std::string(75, 'z'), std::string(75, 'z'),
                std::string(75, 'z') } },
        { "a\r\n\r\nb", { "a", "", "b" } },
        { "a\r\r\nb\r\nc", { "a", "b", "c" } },
        { std::string(150, 'y') + "\r\n", { std::string(75, 'y'), std::string(75, 'y'), "" } },
        // characters, not bytes
        { Repeat("\u00e4", 80) + "\r\n", { Repeat("\u00e4", 75), Repeat("\u00e4", 5), "" } },
        // Words stay whole; the blanks of a break are not shown.
        { Repeat("Mischventil ", 8),
            { Repeat("Mischventil ", 5) + "Mischventil", "Mischventil Mischventil " } },
        { std::string(70, 'a') + "  Mischventil", { std::string(70, 'a'), "Mischventil" } },
        { std::string(75, 'a') + " b", { std::string(75, 'a'), "b" } },
        { "Stra\u00dfe " + std::string(80, 'w') + " Ende",
            { "Stra\u00dfe", std::string(75, 'w'), std::string(5, 'w') + " Ende" } },
    };
    // Mischventil with its blank is 12 characters, so six words fit in 71 and a seventh would
    // reach 83. The first line drops the breaking blank, while the rest keeps its trailing one.
    for (const auto& c : cases) {
        TestItem item("Text", [&c](COrvaDrawObj& it) { it.AddTextBlock(c.text); });
        item.Build(false);
        auto texts = Texts(item);
        texts.erase(texts.begin()); // title
        EXPECT_EQ(texts, c.atoms) << c.text.substr(0, 20);
        for (const auto& [line, atom] : item.GetAtoms()) {
            EXPECT_EQ(atom->GetKind(), line == 0 ? CRepAtom::kTitle : CRepAtom::kFixed);
        }
    }
}

TEST(ReportItem, PrepareTabsKeepsEmptyFieldsInTheirColumn)
{
    const CRepAtom atom(CRepAtom::kTabbed, "", 1);
    // Each empty field between or after tabs gets a blank, so a later field stays in its column.
    EXPECT_EQ(atom.PrepareTabs("A\t\tC"), "A\t \tC");
    EXPECT_EQ(atom.PrepareTabs("A\tB\t"), "A\tB\t ");
    EXPECT_EQ(atom.PrepareTabs("\t\t\t"), "\t \t \t ");
    EXPECT_EQ(atom.PrepareTabs("A\tB"), "A\tB");
}

TEST(ReportItem, NonPrintableItemIsShownButNotPrinted)
{
    TestItem a("Kopf", PlainLines(1, "kopf"));
    TestItem hidden("Intern", PlainLines(3, "intern"));
    TestItem b("Ausgang", PlainLines(1, "ausgang"));
    hidden.SetPrintable(false);
    CRepItemList list;
    list.Add(&a);
    list.Add(&hidden);
    list.Add(&b);

    // On screen the hidden item adds its title and three lines; on paper it is skipped.
    EXPECT_EQ(list.LayoutReport(false), 3 + 5 + 3);
    EXPECT_EQ(list.LayoutReport(true), 3 + 3);
    EXPECT_EQ(list.ItemAt(3), &b); // the hidden item claims no printed line
    int end = 3;
    int extra = 0;
    list.AdjustPageBreak(end, extra);
    EXPECT_EQ(end, 2); // the title of the next printed item decides

    CTextReport text(list);
    const std::string screen = text.RenderScreen();
    EXPECT_NE(screen.find("intern 3"), std::string::npos);
    ReportServices env;
    const auto pages = text.RenderPages(20, env.services, {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find("intern"), std::string::npos);
    EXPECT_NE(pages[0].find("ausgang 1"), std::string::npos);
}

} // namespace
