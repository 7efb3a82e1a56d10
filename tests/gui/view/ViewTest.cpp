/*
 * Exercises OrSetup_View, the scrolling report view of a setup document: its mapping between
 * pixels and report lines, double-click commands, dragging sections between documents, repainting
 * after edits and undo, keys, accessible text and fonts. It also covers the print, preview and
 * printer set-up commands that ViewCommands registers in a CommandTable for the active view of a
 * QMdiArea. The fixture holds two documents named Setup1 and Setup2, whose views AddView creates.
 * The helpers turn report lines into viewport points and pixel bands, converting logical units to
 * pixels by logicalDpiY / 100.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QScrollBar>

#include "../DialogTestEnv.h"
#include "ViewTestEnv.h"
#include "WaitUntil.h"
#include "app/CommandTable.h"
#include "app/OnDemand.h"
#include "base/ProfileKeys.h"
#include "model/CDateiInfo.h"
#include "model/CEingangData.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CProgrammVersion.h"
#include "ondemand/CPrintSetupDlg.h"
#include "print/CQtRepFonts.h"
#include "print/CReportPrinter.h"
#include "report/COrvaDrawObj.h"
#include "report/CSetupDrawObj.h"
#include "view/ViewCommands.h"

namespace {

struct ViewTest : ::testing::Test {
    // First line of the section showing an object of cls.
    static int SectionLine(OrSetup_View& view, const CClassDescriptor& cls)
    {
        // Walks the report's draw objects in order and returns the first line of the first one
        // owned by an object of that class, compared by descriptor address; returns -1 if there is
        // none.
        for (const COrvaDrawObj* item : view.Report().Items().Items())
            if (item->GetOwner() && &item->GetOwner()->GetClassDescriptor() == &cls)
                return item->GetFirstLine();
        return -1;
    }

    // A viewport point inside report line `line` (scrolled to the top).
    static QPoint PointOnLine(OrSetup_View& view, int line)
    {
        // Factor from logical units to pixels; at 96 dpi it is 0.96.
        const double sy = view.viewport()->logicalDpiY() / 100.0;
        const double y = (line + 0.5) * view.GetLineHeight() - view.verticalScrollBar()->value();
        return QPoint(40, static_cast<int>(y * sy));
    }

    static void DoubleClick(OrSetup_View& view, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // The event's button and button state are both set to the given button, so the view sees
        // that button as the one double-clicked.
        QMouseEvent ev(QEvent::MouseButtonDblClick, pos, view.viewport()->mapToGlobal(pos), button, button,
            Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &ev);
        // Processing events lets the work started by the double-click run before the caller checks
        // what was sent.
        QApplication::processEvents();
    }

    // Drags the section at line of `from` onto `to` and drops it there.
    static bool DragAndDrop(OrSetup_View& from, int line, OrSetup_View& to)
    {
        // The drag data is taken straight from the source view, and no real drag starts; a null
        // result means nothing at that point can be dragged.
        auto data = from.CreateDragData(PointOnLine(from, line));
        if (!data)
            return false;
        const QPoint at(50, 50);
        QDragEnterEvent enter(
            at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to.viewport(), &enter);
        // A refused enter stops here, so only a view that accepted the data gets the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to.viewport(), &drop);
        // Returns whether the drop was accepted. Callers that expect a refusal ignore the result
        // and check the messages and documents instead.
        return drop.isAccepted();
    }

    static QImage LineBand(OrSetup_View& view, int line)
    {
        const QImage shot = view.viewport()->grab().toImage();
        const double sy = view.viewport()->logicalDpiY() / 100.0;
        // Pixel band of one report line. The scroll value is not subtracted, so the view must be
        // scrolled to the top.
        const int top = static_cast<int>(line * view.GetLineHeight() * sy);
        return shot.copy(0, top, shot.width(), static_cast<int>(view.GetLineHeight() * sy));
    }

    GuiServices env;
    ViewDoc a { env.services, "Setup1" };
    ViewDoc b { env.services, "Setup2" };
};

TEST_F(ViewTest, VisibleLinesCoverTheWindowForScrollPositionsAndHeights)
{
    OrSetup_View& view = a.AddView(env.services);
    const int h = view.GetLineHeight();
    const int n = view.GetLineCount();
    ASSERT_GT(h, 0);
    ASSERT_GT(n, 30);
    const double sy = view.viewport()->logicalDpiY() / 100.0;
    struct Case {
        int windowHeight; // pixels
        int scroll; // logical units
    };
    // The cases are a small window at the top, half a line of scroll, a window taller than many
    // lines, a one-pixel window just past a line border, and a scroll to the very end, where the
    // clamp to n - 1 matters.
    const Case cases[] = { { 100, 0 }, { 300, h / 2 }, { 1024, 10 * h }, { 1, 3 * h + 1 }, { 200, n * h } };
    for (const Case& c : cases) {
        // The horizontal scroll bar's height plus 4 pixels is added, so the viewport keeps about
        // windowHeight pixels.
        view.resize(600, c.windowHeight + view.horizontalScrollBar()->sizeHint().height() + 4);
        // The range is set before the value, so an older, smaller range does not clamp the scroll
        // position.
        view.verticalScrollBar()->setRange(0, n * h);
        view.verticalScrollBar()->setValue(c.scroll);
        int first = -1;
        int last = -1;
        view.GetVisibleLines(QRect(0, 0, 600, c.windowHeight), first, last);
        const int topLine = std::min(c.scroll / h, n - 1);
        // last may lie one line past the exact bottom, to cover a partly visible line. For
        // example, h = 20, scroll 200 and 1024 pixels at 0.96 give (200 + 1066.7) / 20 = 63.3, so
        // last must be 63 or 64, both clamped to n - 1.
        const int bottomLine = std::min(static_cast<int>((c.scroll + c.windowHeight / sy) / h), n - 1);
        EXPECT_EQ(first, topLine) << c.windowHeight << "/" << c.scroll;
        EXPECT_GE(last, bottomLine) << c.windowHeight << "/" << c.scroll;
        EXPECT_LE(last, std::min(bottomLine + 1, n - 1)) << c.windowHeight << "/" << c.scroll;
    }
}

TEST_F(ViewTest, PointToLineSplitsAtLineBorders)
{
    OrSetup_View& view = a.AddView(env.services);
    const int h = view.GetLineHeight();
    const int n = view.GetLineCount();
    const double sy = view.viewport()->logicalDpiY() / 100.0;
    for (int scroll : { 0, 5 * h, 5 * h + h / 3 }) {
        view.verticalScrollBar()->setValue(scroll);
        // Confirms that the scroll bar accepted the value, so the expected borders are computed
        // from the real position.
        ASSERT_EQ(view.verticalScrollBar()->value(), scroll);
        for (int line = scroll / h + 1; line < scroll / h + 6; ++line) {
            // The first pixel row inside the line and the last one above it.
            const int border = static_cast<int>(std::ceil((line * h - scroll) * sy));
            EXPECT_EQ(view.PointToLine(QPoint(10, border)), line) << scroll << "/" << line;
            EXPECT_EQ(view.PointToLine(QPoint(10, border - 1)), line - 1) << scroll << "/" << line;
        }
    }
    // A point far below the report maps to the last line, not past it.
    EXPECT_EQ(view.PointToLine(QPoint(10, 100000)), n - 1);
}

TEST_F(ViewTest, DoubleClickSendsTheEditCommandOfTheLine)
{
    OrSetup_View& view = a.AddView(env.services, 800, 4000);
    std::vector<unsigned> sent;
    QObject::connect(&view, &OrSetup_View::commandRequested, [&sent](unsigned c) { sent.push_back(c); });

    const int table = SectionLine(view, CKundLinMani::kClass);
    const int input = SectionLine(view, CEingangData::kClass);
    ASSERT_GE(table, 0);
    ASSERT_GE(input, 0);
    DoubleClick(view, PointOnLine(view, table + 2));
    DoubleClick(view, PointOnLine(view, input + 3));
    DoubleClick(view, PointOnLine(view, 0));
    EXPECT_EQ(sent,
        (std::vector<unsigned> {
            CSetupDrawObj::kCmdCustomerTable, CSetupDrawObj::kCmdInput, CSetupDrawObj::kCmdFileInfo }));

    // Not the left button, and a view without lines: nothing is sent.
    sent.clear();
    DoubleClick(view, PointOnLine(view, table + 2), Qt::RightButton);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ViewTest, ActiveViewRoutesItsDoubleClickAndPrintCommandsThroughTheTable)
{
    QMdiArea area;
    CommandTable table;
    // With no active sub-window, the print command is disabled.
    ViewCommands::Register(table, area, nullptr);
    EXPECT_FALSE(table.State(ViewCommands::kPrint).enabled);

    auto* view = new OrSetup_View(env.services, a.doc);
    QMdiSubWindow* window = area.addSubWindow(view);
    area.show();
    window->show();
    area.setActiveSubWindow(window);
    // Processing events lets the area report its new active window, after which all three print
    // commands are enabled.
    QApplication::processEvents();
    for (unsigned id : { ViewCommands::kPrint, ViewCommands::kPrintPreview, ViewCommands::kPrintSetup })
        EXPECT_TRUE(table.State(id).enabled) << id;

    std::vector<unsigned> run;
    // A handler registered for the customer-table id shows that the view's double-click command
    // runs through the table.
    table.Register(
        CSetupDrawObj::kCmdCustomerTable, [&run] { run.push_back(CSetupDrawObj::kCmdCustomerTable); });
    DoubleClick(*view, PointOnLine(*view, SectionLine(*view, CKundLinMani::kClass) + 2));
    EXPECT_EQ(run, (std::vector<unsigned> { CSetupDrawObj::kCmdCustomerTable }));
}

// Chooses paper and orientation in the printer set-up and accepts.
void ChoosePaper(CPrintSetupDlg& setup, QPageSize::PageSizeId id, bool landscape)
{
    // Every item whose page size matches is selected in turn, so the last match wins; with no
    // match the paper stays as it was.
    QComboBox* paper = setup.PaperBox();
    for (int i = 0; i < paper->count(); ++i) {
        if (paper->itemData(i).value<QPageSize>().id() == id)
            paper->setCurrentIndex(i);
    }
    (landscape ? setup.Landscape() : setup.Portrait())->setChecked(true);
    // Accepting makes the choice take effect; a rejected set-up, as below, changes nothing.
    setup.accept();
}

TEST_F(ViewTest, PrinterSetUpChoosesThePaperOfThePreviewAndOfEveryView)
{
    QMdiArea area;
    CommandTable table;
    ViewCommands::Register(table, area, nullptr);
    auto* view = new OrSetup_View(env.services, a.doc);
    auto* other = new OrSetup_View(env.services, b.doc);
    area.addSubWindow(other)->show();
    QMdiSubWindow* window = area.addSubWindow(view);
    area.show();
    window->show();
    area.setActiveSubWindow(window);
    QApplication::processEvents();

    // The dialogs come from the library loaded on first use.
    QPrinter* previewed = nullptr;
    int pages = 0;
    // The callback runs when the preview dialog is shown. The printer pointer kept from it is
    // checked again after the later set-ups.
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        previewed = preview->printer();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        preview->reject();
    });
    EXPECT_TRUE(table.Execute(ViewCommands::kPrintPreview));
    ASSERT_NE(previewed, nullptr);
    EXPECT_GE(pages, 1) << "the preview shows the view's pages";

    // The set-up offers a printer (or says there is none) and the paper.
    bool offered = false;
    WhenModal<CPrintSetupDlg>([&](CPrintSetupDlg* setup) {
        offered = setup->PrinterBox()->count() > 0 && setup->PaperBox()->count() > 0;
        ChoosePaper(*setup, QPageSize::A5, true);
    });
    EXPECT_TRUE(table.Execute(ViewCommands::kPrintSetup));
    EXPECT_TRUE(offered);
    // The preview's printer follows the set-up, so preview and set-up work on the same printer.
    EXPECT_EQ(previewed->pageLayout().pageSize().id(), QPageSize::A5) << "one printer for the program";
    EXPECT_EQ(previewed->pageLayout().orientation(), QPageLayout::Landscape);
    // Every open view, not only the active one, lays out on A5 landscape
    // (210 x 148 mm), and the settings keep it for the next start.
    for (OrSetup_View* v : { view, other }) {
        // In hundredths of an inch, 210 mm is 8.27 in and 148 mm is 5.83 in, which gives 827 by
        // 583.
        EXPECT_EQ(v->PageLayout().GetPaper().width, 827);
        EXPECT_EQ(v->PageLayout().GetPaper().height, 583);
    }
    // The kept value begins with the width and the height; the rest of the string is not checked.
    EXPECT_EQ(env.services.profile.GetString(prof::kSecSettings, prof::kKeyPrinterPaper, "").substr(0, 8),
        "827 583 ");
    // Reading the kept paper back yields the paper the view uses.
    EXPECT_EQ(OrSetup_View::PrinterPaper(env.services), view->PageLayout().GetPaper());

    // Cancelled: nothing changes. Then back to A4 for the other tests.
    WhenModal<CPrintSetupDlg>([](CPrintSetupDlg* setup) { setup->reject(); });
    EXPECT_TRUE(table.Execute(ViewCommands::kPrintSetup));
    EXPECT_EQ(previewed->pageLayout().pageSize().id(), QPageSize::A5);
    WhenModal<CPrintSetupDlg>([](CPrintSetupDlg* setup) { ChoosePaper(*setup, QPageSize::A4, false); });
    EXPECT_TRUE(table.Execute(ViewCommands::kPrintSetup));
    EXPECT_EQ(view->PageLayout().GetPaper().width, 827);
    // A4 portrait is 8.27 by 11.69 inches, which gives 827 by 1169.
    EXPECT_EQ(view->PageLayout().GetPaper().height, 1169);
}

TEST_F(ViewTest, TheScreenLayoutStartsOnTheKeptPaperAndTakesThePrintersSoonAfter)
{
    // Letter, as a run before this one found it.
    env.services.profile.WriteString(prof::kSecSettings, prof::kKeyPrinterPaper, "850 1100 25 25 800 1050");
    // Whether an earlier test already loaded the on-demand library decides whether the starting
    // paper can be checked, because a loaded library answers at once.
    const bool loaded = ondemand::Loaded() != nullptr;
    QMdiArea area;
    CommandTable table;
    ViewCommands::Register(table, area, nullptr);
    auto* view = new OrSetup_View(env.services, a.doc);
    area.addSubWindow(view)->show();
    area.show();
    QApplication::processEvents();
    if (!loaded) {
        // Without the library, the view starts from the kept Letter width of 850.
        EXPECT_EQ(view->PageLayout().GetPaper().width, 850) << "the start does not ask the printer";
    }
    ondemand::Module* module = ondemand::Load();
    ASSERT_NE(module, nullptr);
    const CRepPaper printer = CReportPrinter::PaperOf(module->PrinterLayout());
    // The view takes the printer's paper later, through the event loop, so the wait keeps
    // processing events until the two papers match.
    EXPECT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return view->PageLayout().GetPaper() == printer;
    }));
}

TEST(ViewPaper, KeptPaperIsReadOnlyWhenWhole)
{
    if (ondemand::Loaded())
        GTEST_SKIP() << "the printer answers once the library is loaded";
    GuiServices env;
    // Only a complete value of six numbers with a non-zero width is used. An empty string, two
    // numbers, a zero width or a word all fall back to width 827.
    const struct {
        const char* kept;
        int width;
    } cases[] = {
        { "850 1100 25 25 800 1050", 850 },
        { "", 827 },
        { "850 1100", 827 },
        { "0 1100 0 0 800 1050", 827 },
        { "letter", 827 },
    };
    for (const auto& c : cases) {
        env.services.profile.WriteString(prof::kSecSettings, prof::kKeyPrinterPaper, c.kept);
        EXPECT_EQ(OrSetup_View::PrinterPaper(env.services).width, c.width) << c.kept;
    }
}

TEST_F(ViewTest, DragCopiesAnObjectAfterYes)
{
    OrSetup_View& from = a.AddView(env.services);
    OrSetup_View& to = b.AddView(env.services);
    ASSERT_TRUE(a.doc.GetKonfig()->SetRangeStart(-50.0));
    a.doc.OnDataChanged();
    // The target starts unmodified, so IsModified shows whether the drop changed it.
    b.doc.SetModifiedFlag(false);
    const int input = SectionLine(from, CEingangData::kClass);

    // No: nothing copied.
    env.ui.Answer(IDNO);
    // The copy question uses up the IDNO answer; its text names the section and both documents.
    DragAndDrop(from, input + 2, to);
    ASSERT_EQ(env.ui.Messages().size(), 1u);
    EXPECT_EQ(
        env.ui.Messages()[0].text, "Soll \"Eingang\" aus \"Setup1\"\nin \"Setup2\" \u00fcbernommen werden?");
    // MB_TYPEMASK keeps only the button set, so this checks that the question offers yes and no.
    EXPECT_EQ(env.ui.Messages()[0].type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_DOUBLE_EQ(b.doc.GetKonfig()->GetRangeStart(), 0.0);
    EXPECT_FALSE(b.doc.IsModified());

    // Yes: copied as one undo step, the target's view shows it.
    env.ui.Clear();
    env.ui.Answer(IDYES);
    EXPECT_TRUE(DragAndDrop(from, input + 2, to));
    EXPECT_EQ(env.ui.Messages().size(), 1u);
    EXPECT_DOUBLE_EQ(b.doc.GetKonfig()->GetRangeStart(), -50.0);
    EXPECT_TRUE(b.doc.IsModified());
    // The new range appears in the target's accessible lines, so the target's view was rebuilt
    // after the copy.
    const auto& lines = to.AccessibleLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                  [](const QString& l) { return l.contains(QStringLiteral("-50.0 .. 100.0")); }),
        lines.end());
    // A single undo restores the old range start, so the copy was recorded as one step.
    b.doc.OnEditUndo();
    EXPECT_DOUBLE_EQ(b.doc.GetKonfig()->GetRangeStart(), 0.0);
}

TEST_F(ViewTest, DraggedCustomerTableLeavesTheRestOfTheTarget)
{
    OrSetup_View& from = a.AddView(env.services);
    OrSetup_View& to = b.AddView(env.services);
    auto* table = dynamic_cast<CKundLinMani*>(a.doc.FindObject(CKundLinMani::kClass))->GetKundLin();
    // Sets two points of the source table, each with a value and a temperature.
    table->SetValue(0, 100.0f);
    table->SetTemperature(0, 0.0f);
    table->SetValue(1, 138.5f);
    table->SetTemperature(1, 100.0f);
    // Tag, range start and falling output also change in the source, so a copy that carried them
    // along would alter the target's block.
    ASSERT_TRUE(a.doc.GetKonfig()->SetTagNumber("QUELLE"));
    ASSERT_TRUE(a.doc.GetKonfig()->SetRangeStart(-50.0));
    ASSERT_TRUE(a.doc.GetKonfig()->SetFallingOutput(1));
    a.doc.OnDataChanged();
    const CKonfigParamData::Block before = b.doc.GetKonfig()->GetBlock();

    env.ui.Answer(IDYES);
    ASSERT_TRUE(DragAndDrop(from, SectionLine(from, CKundLinMani::kClass) + 2, to));
    EXPECT_EQ(env.ui.Messages().at(0).text,
        "Soll \"Kundenlinearisierung\" aus \"Setup1\"\nin \"Setup2\" \u00fcbernommen werden?");
    auto* copied = dynamic_cast<CKundLinMani*>(b.doc.FindObject(CKundLinMani::kClass))->GetKundLin();
    EXPECT_EQ(copied->GetBlock(), table->GetBlock());
    EXPECT_EQ(b.doc.GetKonfig()->GetBlock(), before) << "tag, sensor, range and output stay the target's";
    b.doc.OnEditUndo();
    // After undo the target's table is undefined again, as it was before the drop.
    EXPECT_FALSE(copied->IsDefined());
}

TEST_F(ViewTest, DragRefusesOtherVersionsTheSameViewAndTheFileInformation)
{
    OrSetup_View& from = a.AddView(env.services);
    OrSetup_View& to = b.AddView(env.services);
    const int input = SectionLine(from, CEingangData::kClass);

    b.doc.SetModifiedFlag(false);
    // The file information cannot be picked up.
    EXPECT_EQ(from.CreateDragData(PointOnLine(from, 1)), nullptr);

    // Onto its own view: accepted as a move, nothing asked or copied.
    ASSERT_TRUE(a.doc.GetKonfig()->SetRangeStart(-50.0));
    a.doc.OnDataChanged();
    a.doc.SetModifiedFlag(false);
    DragAndDrop(from, input + 2, from);
    EXPECT_TRUE(env.ui.Messages().empty());
    // The document stays unmodified, so the drop onto its own view copied nothing.
    EXPECT_FALSE(a.doc.IsModified());

    // Another program version: the message, nothing copied.
    COrvaObj* dragged = a.doc.FindObject(CEingangData::kClass);
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(dragged->GetVersion(), nullptr);
    // Changing the dragged object's version string makes it differ from the target's version.
    dragged->GetVersion()->m_strVersion = "1.08";
    DragAndDrop(from, input + 2, to);
    ASSERT_EQ(env.ui.Messages().size(), 1u);
    EXPECT_EQ(env.ui.Messages()[0].text,
        "Die Daten \"Eingang\" aus \"Setup1\"\npassen nicht zu \"Setup2\" (unterschiedliche "
        "Programmversionen). Es wurde nichts kopiert.");
    // Only the icon bits are compared, through MB_ICONMASK.
    EXPECT_EQ(env.ui.Messages()[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    EXPECT_DOUBLE_EQ(b.doc.GetKonfig()->GetRangeStart(), 0.0);
    EXPECT_FALSE(b.doc.IsModified());

    // Data that is no setup view's drag is not accepted.
    QMimeData other;
    other.setText(QStringLiteral("Eingang"));
    // Plain text is refused at drag enter, even when it holds a section's name.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(ViewTest, ChangeToTheDocumentRepaintsTheChangedLine)
{
    OrSetup_View& view = a.AddView(env.services, 800, 900);
    view.show();
    QApplication::processEvents();
    const int input = SectionLine(view, CEingangData::kClass);
    const int rangeLine = input + 5; // title (2 lines), input, connection, sensor, range
    const QImage before = LineBand(view, rangeLine);
    const QImage above = LineBand(view, input);
    // The change runs through EditObject for the input object; the band comparisons then show
    // which lines were repainted.
    ASSERT_TRUE(
        a.doc.EditObject(CEingangData::kClass, [&] { return a.doc.GetKonfig()->SetRangeEnd(250.0); }));
    QApplication::processEvents();
    EXPECT_NE(LineBand(view, rangeLine), before);
    // The section's heading band stays the same, so only the changed line may differ.
    EXPECT_EQ(LineBand(view, input), above);
    EXPECT_TRUE(view.AccessibleLines()[rangeLine].contains(QStringLiteral("250.0")));

    // Undo reaches the view the same way.
    a.doc.OnEditUndo();
    QApplication::processEvents();
    // After the undo, the range line's pixels equal those from before the edit.
    EXPECT_EQ(LineBand(view, rangeLine), before);
}

TEST_F(ViewTest, ClosedDocumentLeavesAnEmptyView)
{
    OrSetup_View& view = a.AddView(env.services);
    OrSetup_View& other = b.AddView(env.services);
    view.show();
    // NotifyClosed empties the view: no lines and no drag data.
    a.doc.NotifyClosed();
    EXPECT_FALSE(view.HasDocument());
    EXPECT_EQ(view.GetLineCount(), 0);
    EXPECT_EQ(view.CreateDragData(QPoint(10, 10)), nullptr);
    // A drop from a view without a document returns false.
    EXPECT_FALSE(other.DropObject(view, CEingangData::kClass));
    // Painting the emptied view is only exercised; no result is checked.
    view.repaint();
    QApplication::processEvents();
}

TEST_F(ViewTest, KeysScrollByLineAndByWindow)
{
    OrSetup_View& view = a.AddView(env.services, 600, 300);
    view.show();
    QScrollBar* v = view.verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    const double sy = view.viewport()->logicalDpiY() / 100.0;
    auto press = [&view](int key) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
        // Keys are sent to the view itself, not to its viewport.
        QApplication::sendEvent(&view, &ev);
    };
    press(Qt::Key_PageDown);
    // PageDown scrolls by the viewport height converted to logical units, within one unit of
    // rounding.
    EXPECT_NEAR(v->value(), view.viewport()->height() / sy, 1.0);
    press(Qt::Key_Down);
    // Down adds one line height to that position.
    EXPECT_NEAR(v->value(), view.viewport()->height() / sy + view.GetLineHeight(), 1.0);
    press(Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    press(Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ViewTest, AccessibleTextIsTheViewsLines)
{
    OrSetup_View& view = a.AddView(env.services);
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(acc, nullptr);
    QAccessibleTextInterface* text = acc->textInterface();
    ASSERT_NE(text, nullptr);
    // The whole text, split at newlines, gives one entry per view line.
    const QString all = text->text(0, text->characterCount());
    const QStringList lines = all.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), view.GetLineCount());
    EXPECT_EQ(lines[0], QStringLiteral("Dateiinformation:"));
    const int input = SectionLine(view, CEingangData::kClass);
    EXPECT_EQ(lines[input], QStringLiteral("Eingang:"));
    int start = 0;
    int end = 0;
    // The offset of the range label lies on the line that holds the range, so textAtOffset with
    // LineBoundary returns that line.
    const int offset = static_cast<int>(all.indexOf(QStringLiteral("Messbereich")));
    EXPECT_TRUE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end)
                    .contains(QStringLiteral("0.0 .. 100.0")));
}

TEST_F(ViewTest, FontFacesCountTheirMetricCompatibleSubstitutes)
{
    OrSetup_View& view = a.AddView(env.services);
    view.show();
    // Arial and Courier New, or Liberation Sans and Mono in their place.
    EXPECT_TRUE(view.CheckFonts());
    // A passing check shows no message.
    EXPECT_TRUE(env.ui.Messages().empty());
    QFont missing(QStringLiteral("No Such Face K11"));
    // With a face name that no system has and a Decorative hint, FacePresent must not count
    // whatever substitute is picked as the face.
    missing.setStyleHint(QFont::Decorative);
    EXPECT_FALSE(CQtRepFonts::FacePresent(missing, "No Such Face K11"));
}

} // namespace
