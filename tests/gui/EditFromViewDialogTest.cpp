/*
 * Builds a new document with its setup view shown and routes the view's command requests into a
 * command table filled by CEditCommands::Register. It then double-clicks the first point of each
 * section that maps to an edit command and checks which modal dialog class opens. WhenModal is
 * armed before each click, because the dialog blocks in exec; it records the class name and
 * rejects the dialog. After the click, events are pumped for up to five seconds until a name
 * arrives. Since every dialog is rejected, the document must end with no undo steps.
 */
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <map>

#include "DialogTestEnv.h"
#include "app/CommandTable.h"
#include "model/OrSetup_482_Doc.h"
#include "ui/CEditCommands.h"
#include "view/OrSetup_View.h"

namespace {

TEST(EditFromViewDialog, DoubleClickOnEachSectionOpensItsDialog)
{
    DialogTestEnv t;
    OrSetup_482_Doc doc(t.services);
    doc.OnNewDocument();
    OrSetup_View view(t.services, doc);
    // The scan below only walks the viewport's height, so a section lying lower than that would
    // not be found.
    view.resize(900, 2400);
    view.show();
    QApplication::processEvents();
    view.OnUpdate();

    CommandTable table;
    CEditCommands::Register(
        table, [&] { return &doc; }, t.env, [&] { return &view; });
    QObject::connect(&view, &OrSetup_View::commandRequested, [&](unsigned c) { table.Execute(c); });

    // The first point of every section that has an edit command.
    std::map<unsigned, QPoint> points;
    // Every second pixel row at x 60 is probed. emplace ignores a command already present, so each
    // section keeps its topmost hit; for example, a section covering rows 41 to 80 is stored at
    // (60, 41).
    for (int y = 1; y < view.viewport()->height(); y += 2)
        if (unsigned c = view.EditCommandAt(QPoint(60, y)))
            points.emplace(c, QPoint(60, y));
    const std::map<unsigned, const char*> expected = {
        { CEditCommands::kFileInfoHeader, "CDateiInfoSheet" },
        { CEditCommands::kFileText, "CDateiInfoSheet" },
        { CEditCommands::kInput, "CEingangDlg" },
        { CEditCommands::kOutput, "CAusgangDlg" },
        { CEditCommands::kTagNumber, "CTagNrDlg" },
        { CEditCommands::kCustomerTable, "CKundLinDlg" },
    };
    // Equal sizes plus the membership check in the loop mean the commands found are exactly the
    // six expected ones.
    ASSERT_EQ(points.size(), expected.size());
    for (const auto& [command, point] : points) {
        ASSERT_TRUE(expected.count(command)) << command;
        std::string opened;
        WhenModal<QDialog>([&](QDialog* d) {
            opened = d->metaObject()->className();
            d->reject();
        });
        QMouseEvent click(QEvent::MouseButtonDblClick, point, view.viewport()->mapToGlobal(point),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &click);
        QElapsedTimer timer;
        timer.start();
        // opened stays empty until the WhenModal callback runs inside processEvents, so the
        // five-second limit ends the wait if no dialog appears.
        while (opened.empty() && timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(opened, expected.at(command)) << command;
    }
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
}

} // namespace
