/*
 * Tests of the document edit dialogs reached through CEditCommands: tag number, file information
 * and its text, input, output, undo and redo, and the command table. The fixture creates a new
 * document, saves it to a temporary file and keeps those bytes as the baseline against which
 * unchanged documents are compared. Each test sets up WhenModal for the next dialog before calling
 * CEditCommands::Run, which returns true only when an edit was applied; saving and reopening the
 * file then shows what was kept. The undo count tells which commands add an undo step.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

#include "DialogTestEnv.h"
#include "app/CommandTable.h"
#include "model/CDateiInfo.h"
#include "model/CDateiInfoTextData.h"
#include "model/OrSetup_482_Doc.h"
#include "report/CSetupReport.h"
#include "ui/CDateiInfoSheet.h"
#include "ui/CEditCommands.h"
#include "ui/CTagNrDlg.h"

namespace {

// A setup saved to a file, edited through the commands and saved again.
struct TagAndFileInfoDialogTest : ::testing::Test {
    // New document, first save to a fixed path, then the bytes: every later comparison uses this
    // baseline.
    TagAndFileInfoDialogTest()
    {
        doc.OnNewDocument();
        path = dir.filePath(QStringLiteral("s.736")).toStdString();
        EXPECT_TRUE(doc.OnSaveDocument(path));
        saved = doc.SaveToBytes();
    }

    // Members are built in declaration order, so t must come before doc, whose initialiser uses
    // t.services.
    DialogTestEnv t;
    OrSetup_482_Doc doc { t.services };
    QTemporaryDir dir;
    std::string path;
    std::vector<uint8_t> saved;
};

TEST_F(TagAndFileInfoDialogTest, TagNumberRoundTripsAndRefusesBlanks)
{
    WhenModal<CTagNrDlg>([&](CTagNrDlg* d) {
        // A tag of blanks only is refused with message 21802, the dialog stays open with focus on
        // the field, and the second accept goes through.
        auto* edit = Control<QLineEdit>(d, "c1071");
        EXPECT_EQ(edit->maxLength(), 10);
        edit->setText(QStringLiteral("   "));
        d->accept();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(t.Shown(21802));
        EXPECT_EQ(d->focusWidget(), edit);
        edit->setText(QStringLiteral("TT-101"));
        d->accept();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kTagNumber, t.env, nullptr));
    // The tag edit adds one undo step.
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 1);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    OrSetup_482_Doc back(t.services);
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.GetKonfig()->GetTagNumber(), "TT-101");
    // The tag header at the start of the file carries it as well.
    const std::vector<uint8_t> bytes = back.SaveToBytes();
    // Bytes 2 to 11 of the saved file hold the tag padded with spaces to 10 characters: "TT-101"
    // plus four blanks.
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 12), "TT-101    ");
}

TEST_F(TagAndFileInfoDialogTest, FileInformationRoundTripsWithoutUndoStep)
{
    WhenModal<CDateiInfoSheet>([&](CDateiInfoSheet* s) {
        EXPECT_EQ(s->windowTitle().toStdString(), t.Text(21621));
        EXPECT_EQ(s->Tabs()->currentIndex(), CDateiInfoSheet::kHeaderPage);
        // The sheet opens on its header page showing the file version.
        EXPECT_EQ(Control<QLabel>(s, "c1518")->text(), ": 1.09");
        Control<QLineEdit>(s, "c1512")->setText(QStringLiteral("Anlage 7"));
        Control<QLineEdit>(s, "c1511")->setText(QString::fromUtf8("Kessel Süd"));
        s->Tabs()->setCurrentIndex(CDateiInfoSheet::kTextPage);
        Control<QPlainTextEdit>(s, "c1033")->setPlainText(QStringLiteral("Erste Zeile\nZweite Zeile"));
        s->accept();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kFileInfo, t.env, nullptr));
    // File information changes add no undo step.
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    OrSetup_482_Doc back(t.services);
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.GetDateiInfo().GetTextLine(0), "Anlage 7");
    EXPECT_EQ(back.GetDateiInfo().GetTextLine(4), "Kessel Süd");
    // The text is stored with CRLF line ends and given back to the editor with plain newlines.
    EXPECT_EQ(back.GetDateiInfoText().GetText(), "Erste Zeile\r\nZweite Zeile");

    // The comment command opens the sheet on its text page with the text.
    WhenModal<CDateiInfoSheet>([&](CDateiInfoSheet* s) {
        EXPECT_EQ(s->windowTitle().toStdString(), t.Text(21622));
        EXPECT_EQ(s->Tabs()->currentIndex(), CDateiInfoSheet::kTextPage);
        EXPECT_EQ(Control<QPlainTextEdit>(s, "c1033")->toPlainText(), "Erste Zeile\nZweite Zeile");
        // 2501 characters are refused and the sheet stays open.
        Control<QPlainTextEdit>(s, "c1033")->setPlainText(QString(2501, QLatin1Char('x')));
        s->accept();
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(t.Shown(21376));
        Control<QPlainTextEdit>(s, "c1033")->setPlainText(QString(2500, QLatin1Char('x')));
        s->accept();
    });
    // The comment command runs on the reopened document; 2500 characters are the most accepted.
    ASSERT_TRUE(CEditCommands::Run(back, CEditCommands::kFileText, t.env, nullptr));
    EXPECT_EQ(back.GetDateiInfoText().GetText(), std::string(2500, 'x'));
}

TEST_F(TagAndFileInfoDialogTest, ReadOnlySheetChangesNothing)
{
    // The true argument makes the sheet read-only: fields cannot be edited, there is no visible
    // cancel button, and accept leaves the result at Rejected.
    CDateiInfoSheet sheet(t.env, doc.GetDateiInfo(), doc.GetDateiInfoText(), QStringLiteral("Info"),
        CDateiInfoSheet::kHeaderPage, true, QStringLiteral("App"));
    sheet.show();
    EXPECT_TRUE(Control<QLineEdit>(&sheet, "c1512")->isReadOnly());
    EXPECT_TRUE(Control<QPlainTextEdit>(&sheet, "c1033")->isReadOnly());
    bool cancelVisible = false;
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
        cancelVisible = cancelVisible || (b->isVisible() && b->text().toStdString() == t.Text(23601));
    EXPECT_FALSE(cancelVisible);
    Control<QLineEdit>(&sheet, "c1512")->setText(QStringLiteral("x"));
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    // The document must still produce the baseline bytes.
    EXPECT_EQ(doc.SaveToBytes(), saved);
}

TEST_F(TagAndFileInfoDialogTest, CancelLeavesFileBytesUnchanged)
{
    // Each command gets a dialog with one edit that would change the file if accepted.
    const std::pair<unsigned, std::function<void(QDialog*)>> cases[] = {
        { CEditCommands::kTagNumber,
            [](QDialog* d) { Control<QLineEdit>(d, "c1071")->setText(QStringLiteral("NEU")); } },
        { CEditCommands::kFileInfo,
            [](QDialog* d) { Control<QLineEdit>(d, "c1512")->setText(QStringLiteral("Neu")); } },
        { CEditCommands::kFileText,
            [](QDialog* d) { Control<QPlainTextEdit>(d, "c1033")->setPlainText(QStringLiteral("Neu")); } },
        { CEditCommands::kInput,
            [](QDialog* d) { Control<QLineEdit>(d, "c1069")->setText(QStringLiteral("50")); } },
        { CEditCommands::kOutput, [](QDialog* d) { Control<QAbstractButton>(d, "c2107")->click(); } },
    };
    for (const auto& [command, editing] : cases) {
        const auto& edit = editing; // a lambda cannot capture a structured binding (clang 14)
        WhenModal<QDialog>([&](QDialog* d) {
            edit(d);
            d->reject();
        });
        // Cancelling makes Run return false, and the saved file must match the baseline again.
        EXPECT_FALSE(CEditCommands::Run(doc, command, t.env, nullptr)) << command;
        ASSERT_TRUE(doc.OnSaveDocument(path));
        OrSetup_482_Doc back(t.services);
        ASSERT_TRUE(back.OnOpenDocument(path));
        EXPECT_EQ(back.SaveToBytes(), saved) << command;
    }
    // A cancelled sheet does not keep the next edit out of the undo list.
    WhenModal<QDialog>([](QDialog* d) {
        // After the cancels, an accepted output change still adds exactly one undo step.
        Control<QAbstractButton>(d, "c2107")->click();
        d->accept();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kOutput, t.env, nullptr));
    EXPECT_TRUE(doc.GetKonfig()->IsFallingOutput());
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 1);
}

TEST_F(TagAndFileInfoDialogTest, UndoRedoMenuFollowsTheStacks)
{
    QAction undo, redo;
    CEditCommands::UpdateUndoRedo(doc, &undo, &redo);
    // With nothing to undo, the undo entry is text 21626 followed by 21628 and disabled, and
    // running undo returns false.
    EXPECT_EQ(undo.text().toStdString(), t.Text(21626) + t.Text(21628));
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_FALSE(CEditCommands::Run(doc, CEditCommands::kUndo, t.env, nullptr));

    WhenModal<CTagNrDlg>([](CTagNrDlg* d) {
        Control<QLineEdit>(d, "c1071")->setText(QStringLiteral("A1"));
        d->accept();
    });
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kTagNumber, t.env, nullptr));
    CEditCommands::UpdateUndoRedo(doc, &undo, &redo);
    // After one edit, the undo entry names that edit between ": " and 21627; after undoing, redo
    // is built the same way from 21629 and 21630.
    EXPECT_EQ(undo.text().toStdString(), t.Text(21626) + ": " + t.Text(22064) + t.Text(21627));
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kUndo, t.env, nullptr));
    EXPECT_NE(doc.GetKonfig()->GetTagNumber(), "A1");
    CEditCommands::UpdateUndoRedo(doc, &undo, &redo);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(redo.text().toStdString(), t.Text(21629) + ": " + t.Text(22064) + t.Text(21630));
    EXPECT_TRUE(redo.isEnabled());
    ASSERT_TRUE(CEditCommands::Run(doc, CEditCommands::kRedo, t.env, nullptr));
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "A1");
}

TEST_F(TagAndFileInfoDialogTest, EveryEditCommandOfTheViewIsHandled)
{
    // What a double-click on any line of the setup view sends.
    CSetupReport report(t.services, doc);
    // LayoutReport returns the number of lines, and lines without a command yield 0, so only real
    // commands are collected.
    const int lines = report.LayoutReport(false);
    ASSERT_GT(lines, 20);
    std::set<unsigned> commands;
    for (int line = 0; line < lines; ++line)
        if (unsigned c = report.Items().GetEditCommandAt(line))
            commands.insert(c);
    // These six commands are all a double-click on the view can send, and each must be handled.
    EXPECT_EQ(commands,
        (std::set<unsigned> { CEditCommands::kFileInfoHeader, CEditCommands::kFileText, CEditCommands::kInput,
            CEditCommands::kOutput, CEditCommands::kTagNumber, CEditCommands::kCustomerTable }));
    for (unsigned c : commands)
        EXPECT_TRUE(CEditCommands::Handles(c)) << c;
    // The device data section has no dialog.
    EXPECT_FALSE(CEditCommands::Run(doc, CEditCommands::kDeviceData, t.env, nullptr));
}

TEST_F(TagAndFileInfoDialogTest, CommandTableRunsEditCommandsOnTheActiveDocument)
{
    CommandTable table;
    OrSetup_482_Doc* active = nullptr;
    // The getter is called for each state and execute, so changing active changes which document
    // the commands work on; with none, they are disabled and do nothing.
    CEditCommands::Register(table, [&] { return active; }, t.env, {});
    EXPECT_FALSE(table.State(CEditCommands::kInput).enabled);
    EXPECT_FALSE(table.Execute(CEditCommands::kTagNumber));

    active = &doc;
    EXPECT_TRUE(table.State(CEditCommands::kInput).enabled);
    EXPECT_TRUE(table.State(CEditCommands::kCustomerTable).enabled);
    CommandState undo = table.State(CEditCommands::kUndo);
    EXPECT_FALSE(undo.enabled);
    // The undo text is given even while the entry is disabled.
    EXPECT_EQ(undo.text.value_or(QString()).toStdString(), t.Text(21626) + t.Text(21628));

    WhenModal<CTagNrDlg>([](CTagNrDlg* d) {
        Control<QLineEdit>(d, "c1071")->setText(QStringLiteral("B2"));
        d->accept();
    });
    EXPECT_TRUE(table.Execute(CEditCommands::kTagNumber));
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "B2");
    undo = table.State(CEditCommands::kUndo);
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(
        undo.text.value_or(QString()).toStdString(), t.Text(21626) + ": " + t.Text(22064) + t.Text(21627));
    EXPECT_TRUE(table.Execute(CEditCommands::kUndo));
    EXPECT_TRUE(table.State(CEditCommands::kRedo).enabled);

    // A busy document takes no edits, not even from a double-click.
    bool busy = true;
    // Registering again with a predicate makes the table use it; the predicate returns !busy, so
    // while busy is true no edit or redo is allowed.
    CEditCommands::Register(
        table, [&] { return active; }, t.env, {}, [&](const OrSetup_482_Doc&) { return !busy; });
    EXPECT_FALSE(table.State(CEditCommands::kRedo).enabled);
    EXPECT_FALSE(table.Execute(CEditCommands::kTagNumber));
    busy = false;
    EXPECT_TRUE(table.State(CEditCommands::kRedo).enabled);
}

} // namespace
