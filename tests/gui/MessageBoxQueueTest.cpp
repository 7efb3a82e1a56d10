#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/QtInteraction.h"

namespace {

// The texts of the message boxes on screen, in a stable order.
std::string VisibleBoxes()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            texts << box->text();
    texts.sort();
    return texts.join(QStringLiteral(" + ")).toStdString();
}

// A warning raised while a message is open (a poll noticing a lost line just
// after a successful send) waits until the user has answered that message,
// and the question that follows the success comes after it.
TEST(MessageBoxQueueTest, AWarningRaisedDuringAnOpenMessageWaitsForIt)
{
    QtInteraction ui;
    std::vector<std::string> seen;
    // The user: looks at the screen and answers the box in front.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen.push_back(VisibleBoxes());
        box->escapeButton()->click();
    });
    user.start(20);
    QTimer::singleShot(0, [&] { ui.MessageBox("line lost", MB_OK | MB_ICONEXCLAMATION); });

    EXPECT_EQ(ui.MessageBox("success", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(ui.MessageBox("compare?", MB_YESNO | MB_ICONQUESTION), IDNO);

    const std::vector<std::string> expected { "success", "line lost", "compare?" };
    EXPECT_EQ(seen, expected);
}

} // namespace
