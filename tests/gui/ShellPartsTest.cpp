/*
 * Tests of main frame parts built without the whole app: menus and command enablement, the recent
 * file list, window placement strings, the password store and its dialogs, the percent bar, and
 * the splash and about windows. GuiServices supplies the loaded module, the services, a profile
 * and a ui recorder that keeps every message shown. Frames are built directly from module and
 * services, and the profile is read back or written between frames to check what they store and
 * restore.
 */
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <set>

#include "GuiFixture.h"
#include "app/AccessDialogs.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/CommandActions.h"
#include "app/PasswordStore.h"
#include "app/WindowPlacement.h"
#include "base/ProfileKeys.h"
#include "ui/CPercentBar.h"

namespace {

// Walks submenus recursively and skips separators, so the set holds only the ids of leaf entries.
void CollectMenuIds(const QMenu& menu, std::set<unsigned>& ids)
{
    for (QAction* a : menu.actions()) {
        if (a->menu())
            CollectMenuIds(*a->menu(), ids);
        else if (!a->isSeparator())
            ids.insert(CommandActions::IdOf(*a));
    }
}

// Ids of every menu reachable from the menu bar; top-level entries without a menu are not counted.
std::set<unsigned> MenuIds(QMainWindow& frame)
{
    std::set<unsigned> ids;
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu())
            CollectMenuIds(*a->menu(), ids);
    return ids;
}

} // namespace

// A new frame is in the no-document state (resource 1004); SetDocumentToolbar switches to resource
// 1003 with its document entries, and SetNoDocumentUI must bring back exactly the first id set.
TEST(MainFrameMenus, SwitchBetweenNoDocumentAndDocumentResources)
{
    GuiServices s;
    ASSERT_TRUE(s.loaded);
    CMainFrame frame(s.module, s.services);
    EXPECT_EQ(frame.MenuResource(), 1004u);
    std::set<unsigned> none = MenuIds(frame);
    EXPECT_TRUE(none.count(57600) && none.count(513));
    EXPECT_FALSE(none.count(57603)) << "Save belongs to the document menu";
    frame.SetDocumentToolbar();
    EXPECT_EQ(frame.MenuResource(), 1003u);
    std::set<unsigned> doc = MenuIds(frame);
    EXPECT_TRUE(doc.count(57603) && doc.count(32886));
    // 32890 is in the module's document menu but never shown; its button stays.
    EXPECT_FALSE(doc.count(32890));
    // The toolbar is scanned separately, because the id missing from the menu must still have its
    // button.
    bool button = false;
    for (QAction* a : frame.ToolBar()->actions())
        button |= CommandActions::IdOf(*a) == 32890;
    EXPECT_TRUE(button);
    frame.SetNoDocumentUI();
    EXPECT_EQ(MenuIds(frame), none);
    // The menu texts are the module's, with the key hint after the tab.
    EXPECT_EQ(frame.Actions().Find(57600)->text(), QString::fromUtf8("&Neu\tStrg+N"));
    EXPECT_EQ(frame.Actions().Find(57600)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(frame.Actions().Find(57600)->toolTip(), QStringLiteral("Neu"));
}

TEST(MainFrameMenus, CommandsWithoutHandlerAreDisabledAndUpdateRulesApply)
{
    GuiServices s;
    CMainFrame frame(s.module, s.services);
    bool extended = false;
    int runs = 0;
    frame.Commands().Register(
        643, [&] { ++runs; }, [&](CommandState& st) { st.enabled = extended; });
    frame.UpdateCommands();
    // A command with no registered handler stays disabled after an update.
    EXPECT_FALSE(frame.Actions().Find(773)->isEnabled()) << "no handler yet";
    EXPECT_FALSE(frame.Actions().Find(643)->isEnabled());
    // Triggering a disabled action does not reach the handler, so runs stays 0.
    frame.Actions().Find(643)->trigger();
    EXPECT_EQ(runs, 0);
    extended = true;
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Actions().Find(643)->isEnabled());
    frame.Actions().Find(643)->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MainFrameMenus, RecentFilesReplaceThePlaceholder)
{
    GuiServices s;
    CMainFrame frame(s.module, s.services);
    QMenu* file = frame.menuBar()->actions().at(0)->menu();
    // Collects only visible, non-separator entries, so a hidden placeholder drops out of the list.
    auto texts = [&] {
        QStringList t;
        for (QAction* a : file->actions())
            if (a->isVisible() && !a->isSeparator())
                t << a->text();
        return t;
    };
    EXPECT_TRUE(texts().contains(QString::fromUtf8("Zuletzt geöffnete Datei")));
    // Setting the list hides the placeholder and numbers the entries '&1', '&2' in the given
    // order.
    frame.Actions().SetRecentFiles({ QStringLiteral("a.736"), QStringLiteral("b.736") });
    EXPECT_FALSE(texts().contains(QString::fromUtf8("Zuletzt geöffnete Datei")));
    EXPECT_TRUE(texts().contains(QStringLiteral("&1 a.736")));
    EXPECT_TRUE(texts().contains(QStringLiteral("&2 b.736")));
}

TEST(WindowPlacementTest, ParseAcceptsExactlyTenNumbers)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Only exactly ten integers separated by commas parse; nine or eleven fields, a non-number, an
    // empty field or an empty string give no value.
    const Case cases[] = {
        { "2,3,-1,-1,-8,-8,10,20,810,620", true },
        { "0,1,-1,-1,-1,-1,10,20,810,620", true },
        { "0,1,-1,-1,-1,-1,10,20,810", false },
        { "0,1,-1,-1,-1,-1,10,20,810,620,5", false },
        { "0,1,-1,-1,-1,-1,10,20,810,x", false },
        { "", false },
        { "garbage", false },
        { "0,1,,-1,-1,-1,10,20,810,620", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::Parse(c.text).has_value(), c.valid) << c.text;
    auto w = WindowPlacement::Parse("2,3,-1,-1,-8,-8,10,20,810,620");
    ASSERT_TRUE(w);
    // Format gives back the parsed text, and the last four numbers are left, top, right, bottom:
    // 10,20,810,620 becomes QRect(10, 20, 800, 600).
    EXPECT_EQ(w->Format(), "2,3,-1,-1,-8,-8,10,20,810,620");
    EXPECT_EQ(w->NormalRect(), QRect(10, 20, 800, 600));
}

TEST(WindowPlacementTest, RoundTripThroughTheMainFrameKeepsMaximisedAndNormalRect)
{
    GuiServices s;
    {
        CMainFrame frame(s.module, s.services);
        frame.setGeometry(40, 50, 700, 500);
        frame.show();
        // Closing the maximised frame stores showCmd 3 and flags 2 while keeping the 700 x 500
        // normal size it had before maximising.
        frame.showMaximized();
        frame.close();
    }
    const std::string stored = s.profile.GetString(prof::kSecSettings, prof::kKeyWindowPos, "");
    auto w = WindowPlacement::Parse(stored);
    ASSERT_TRUE(w) << stored;
    EXPECT_EQ(w->showCmd, 3u);
    EXPECT_EQ(w->flags, 2u);
    EXPECT_EQ(w->NormalRect().size(), QSize(700, 500));

    CMainFrame again(s.module, s.services);
    // The stored maximised state wins over the kShowNormal asked for, and the normal size comes
    // back for a later restore.
    again.RestorePlacement(WindowPlacement::kShowNormal);
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry().size(), QSize(700, 500));

    // Nine numbers: ignored, shown as asked.
    s.profile.WriteString(prof::kSecSettings, prof::kKeyWindowPos, "0,3,-1,-1,-1,-1,10,20,810");
    CMainFrame third(s.module, s.services);
    third.RestorePlacement(WindowPlacement::kShowNormal);
    EXPECT_TRUE(third.isVisible());
    EXPECT_FALSE(third.isMaximized());
}

TEST(PasswordStoreTest, HashesAndAcceptsClearTextOnce)
{
    MemProfile profile;
    PasswordStore store(profile);
    // With no password set, only the empty string verifies.
    EXPECT_FALSE(store.IsSet());
    EXPECT_TRUE(store.Verify(""));
    EXPECT_FALSE(store.Verify("x"));

    // Store keeps only a hash; verification is case-sensitive.
    ASSERT_TRUE(store.Store("Geheim1"));
    const std::string stored = profile.GetString(prof::kSecAccess, prof::kKeyPassword, "");
    EXPECT_TRUE(PasswordStore::IsHash(stored));
    EXPECT_EQ(stored.find("Geheim1"), std::string::npos);
    EXPECT_TRUE(store.Verify("Geheim1"));
    EXPECT_FALSE(store.Verify("geheim1")) << "case-sensitive";

    // An older settings file with the clear text: accepted once, then hashed.
    profile.WriteString(prof::kSecAccess, prof::kKeyPassword, "alt");
    // A failed check leaves clear text untouched; the first matching check replaces it with a
    // hash, and later checks still pass against that hash.
    EXPECT_FALSE(store.Verify("ALT"));
    EXPECT_EQ(profile.GetString(prof::kSecAccess, prof::kKeyPassword, ""), "alt");
    EXPECT_TRUE(store.Verify("alt"));
    EXPECT_TRUE(PasswordStore::IsHash(profile.GetString(prof::kSecAccess, prof::kKeyPassword, "")));
    EXPECT_TRUE(store.Verify("alt"));

    // Storing the empty string removes the password.
    ASSERT_TRUE(store.Store(""));
    EXPECT_FALSE(store.IsSet());
}

TEST(PasswordDialogs, ChangeNeedsTheCurrentPasswordAndAMatchingRepetition)
{
    GuiServices s;
    PasswordStore store(s.profile);
    store.Store("alt");
    // A refusal is said, the dialog stays open at the field to correct and
    // the stored password stays.
    struct Case {
        const char* current;
        const char* fresh;
        const char* repeat;
        const char* message; // nullptr: accepted without a message
        int field; // 0 current, 2 repeat
    };
    // The fourth case changes the password to "neu", so the fifth uses "neu" as current and its
    // empty new password clears the store; the earlier cases must leave "alt" in place.
    const Case cases[] = {
        { "falsch", "neu", "neu", "Das Passwort ist falsch.", 0 },
        { "alt", "neu", "neu2", "Die Wiederholung stimmt nicht mit dem neuen Passwort überein.", 2 },
        { "alt", "neu", "", "Die Wiederholung stimmt nicht", 2 },
        { "alt", "neu", "neu", nullptr, 0 },
        { "neu", "", "", nullptr, 0 },
    };
    for (const Case& c : cases) {
        s.ui.Clear();
        CChangePasswordDlg dlg(s.services, store, nullptr);
        EXPECT_EQ(dlg.New()->maxLength(), 10);
        dlg.show();
        dlg.Current()->setText(QString::fromUtf8(c.current));
        dlg.New()->setText(QString::fromUtf8(c.fresh));
        dlg.Repeat()->setText(QString::fromUtf8(c.repeat));
        // Focus is parked on the new field, so focus on the current or repeat field afterwards can
        // only come from the dialog.
        dlg.New()->setFocus();
        dlg.accept();
        const std::string what = std::string(c.current) + " " + c.fresh + " " + c.repeat;
        if (c.message == nullptr) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << what;
            EXPECT_TRUE(s.ui.Messages().empty()) << what;
            continue;
        }
        EXPECT_TRUE(dlg.isVisible()) << what;
        ASSERT_EQ(s.ui.Messages().size(), 1u) << what;
        // The message is matched by substring, so the third case checks only the start of the
        // repetition message.
        EXPECT_NE(s.ui.LastText().find(c.message), std::string::npos) << s.ui.LastText();
        QLineEdit* field = c.field == 0 ? dlg.Current() : dlg.Repeat();
        EXPECT_EQ(dlg.focusWidget(), field) << what;
        EXPECT_TRUE(store.Verify("alt")) << what << ": the old password still holds";
    }
    EXPECT_FALSE(store.IsSet()) << "an empty new password removes the protection";

    store.Store("abc");
    // The password dialog compares case-sensitively and sets the result to Rejected on a mismatch.
    CPasswordDlg wrong(s.services, store, nullptr);
    wrong.Edit()->setText(QStringLiteral("ABC"));
    wrong.accept();
    EXPECT_EQ(wrong.result(), QDialog::Rejected);
    CPasswordDlg right(s.services, store, nullptr);
    right.Edit()->setText(QStringLiteral("abc"));
    right.accept();
    EXPECT_EQ(right.result(), QDialog::Accepted);
}

TEST(PercentBarTest, TextSplitAndPaint)
{
    // The accessibility factory is installed before any bar exists, so the interface queried below
    // is the bar's own.
    CPercentBar::InstallAccessibility();
    CPercentBar bar;
    bar.resize(102, 20);
    // The bar is 102 px wide with a 1 px frame, so the inner area spans x 1 to 100.
    const QRect inner(1, 1, 100, 18);
    struct Case {
        int range;
        int pos;
        const char* text;
        int split;
    };
    // The split is the inner left plus the covered width: 42 of 100 gives 1 + 42 = 43, and the
    // text is padded to four characters; 250 is held at the range and gives 100%.
    const Case cases[] = {
        { 100, 0, "  0%", 1 }, { 100, 42, " 42%", 43 }, { 100, 100, "100%", 101 }, { 100, 250, "100%", 101 },
        { 100, -5, "100%", 101 }, { 0, 0, "  0%", 1 },
        { 0, 7, "  0%", 1 }, // the position is kept within the range of 0
    };
    for (const Case& c : cases) {
        bar.Setup(c.range);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.PercentText(), QString::fromLatin1(c.text)) << c.range << "/" << c.pos;
        EXPECT_EQ(CPercentBar::Split(bar.GetPos(), bar.GetRange(), inner), c.split)
            << c.range << "/" << c.pos;
    }
    bar.Setup(100);
    bar.SetPos(50);
    QImage img(bar.size(), QImage::Format_RGB32);
    bar.render(&img);
    // At 50% the bar renders a black frame at x 0, blue up to the split and white beyond it.
    EXPECT_EQ(img.pixelColor(0, 10), QColor(Qt::black)) << "frame";
    EXPECT_EQ(img.pixelColor(5, 2), QColor(0, 0, 255)) << "covered part";
    EXPECT_EQ(img.pixelColor(95, 2), QColor(Qt::white)) << "free part";

    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_TRUE(acc);
    EXPECT_EQ(acc->role(), QAccessible::ProgressBar);
    ASSERT_TRUE(acc->valueInterface());
    // Through accessibility the value is the plain position, and its text has no padding.
    EXPECT_EQ(acc->valueInterface()->currentValue().toInt(), 50);
    EXPECT_EQ(acc->text(QAccessible::Value), QStringLiteral("50%"));
}

TEST(SplashAndAbout, LinesFollowTheBrand)
{
    GuiServices s;
    // Both brand flags are checked; splash and about window must agree on title and version for
    // each.
    for (bool second : { false, true }) {
        CSplashWnd splash(s.services, s.module, second, nullptr);
        EXPECT_TRUE(splash.HasPicture());
        EXPECT_EQ(splash.VersionLine(),
            second ? QStringLiteral("Version 1.09 N") : QStringLiteral("Version 1.09 D"));
        EXPECT_EQ(splash.TypeLine(), QString::fromUtf8("Gerätetyp: 736.01.xx "));
        EXPECT_TRUE(
            splash.NoticeLine().endsWith(second ? QStringLiteral("     RA-X. Alle Rechte vorbehalten.")
                                                : QStringLiteral("     ORVA. Alle Rechte vorbehalten.")));
        auto* title = splash.findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(
            title->text(), second ? QStringLiteral("RA-X K11 Petite") : QStringLiteral("qSENTO K11 Petite"));
        // The title has a fixed geometry, the program label is hidden only for the second brand,
        // and the notice ends 15 px above the bottom edge.
        EXPECT_EQ(title->geometry(), QRect(180, 182, 310, 45));
        EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("program"))->isHidden(), second);
        auto* notice = splash.findChild<QLabel*>(QStringLiteral("notice"));
        EXPECT_EQ(notice->geometry().bottom() + 1, splash.height() - 15);

        CAboutDlg about(s.services, s.module, second, nullptr);
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("title"))->text(), title->text());
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("version"))->text(), splash.VersionLine());
        auto* icon = about.findChild<CAboutIcon*>(QStringLiteral("icon"));
        ASSERT_NE(icon, nullptr);
        // The icon is drawn onto white so that the black frame in the corner and the dark gray
        // shadow near the opposite corner stand out.
        QImage img(icon->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        icon->render(&img);
        EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black)) << "frame";
        EXPECT_EQ(img.pixelColor(icon->width() - 2, icon->height() - 2), QColor(Qt::darkGray)) << "shadow";
    }
    // Building the windows must not have raised any message.
    EXPECT_TRUE(s.ui.Messages().empty()) << s.ui.LastText();
}
