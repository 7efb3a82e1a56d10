/*
 * Checks the program's help and keyboard behaviour. Source scans compare the help page table with
 * the window classes declared under src/gui and with the German and English manuals. They also
 * check that both manuals hold the same files and links and that the build copies them. Tests on
 * the started program press F1 or run help commands and compare the pages opened. Further tests
 * drive CHelpWindow's contents, history and search, a refused password, the window menu with
 * Ctrl+F6 cycling, write-protected files, and the access keys AccessKeys::Assign gives a set of
 * dialogs.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

#include "AppFixture.h"
#include "DialogTestEnv.h"
#include "app/AccessDialogs.h"
#include "app/AccessKeys.h"
#include "app/CMainFrame.h"
#include "app/CPadFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CommandActions.h"
#include "app/CommandIds.h"
#include "app/HelpPages.h"
#include "app/PasswordStore.h"
#include "model/OrSetup_482_Doc.h"
#include "ondemand/CHelpWindow.h"
#include "ui/CAusgangDlg.h"
#include "ui/CEingangDlg.h"
#include "ui/CKundLinFuellenDlg.h"
#include "ui/CLibraryOpenDlg.h"
#include "ui/CTagNrDlg.h"

namespace {

// Each manual in the sources and where the build puts it for its help file.
struct Manual {
    // Language code, matched against the lang attribute of each page's html tag.
    const char* lang;
    QString source;
    QString built;
};
const Manual kManuals[] = {
    { "de", QStringLiteral(K11_SOURCE_DIR "/help/de"), QStringLiteral(K11_BIN_DIR "/qsnk11_d") },
    { "en", QStringLiteral(K11_SOURCE_DIR "/help/en"), QStringLiteral(K11_BIN_DIR "/qsnk11_e") },
};

// An unreadable file gives an empty string, so callers find no matches instead of failing.
QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// sendEvent delivers the key press to that widget at once, without going through the event queue
// or focus handling.
void PressF1(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

} // namespace

// Every window class of the desktop program has a page, every page the
// table names is in each manual, and every link of a manual leads somewhere.
TEST(HelpPagesTest, EveryWindowMapsToAnExistingPageAndLinksResolve)
{
    // mapped collects the window class names in the table, and each page the table names must
    // exist in both manuals.
    QSet<QString> mapped;
    for (const HelpPages::Entry& e : HelpPages::Table()) {
        mapped.insert(QString::fromLatin1(e.window));
        for (const Manual& m : kManuals)
            EXPECT_TRUE(QFileInfo(m.source + QLatin1Char('/') + QLatin1String(e.page)).isFile())
                << m.lang << ": " << e.page;
    }
    // Matches only classes that derive directly and publicly from one of the three window bases.
    // For example, "class CEingangDlg : public QDialog" captures CEingangDlg, while a class
    // deriving from one of those classes is not found.
    const QRegularExpression windowClass(
        QStringLiteral("class (\\w+)\\s*:\\s*public (QDialog|QMainWindow|QMdiSubWindow)\\b"));
    int classes = 0;
    QDirIterator sources(QStringLiteral(K11_SOURCE_DIR "/src/gui"), { QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString file = sources.next();
        auto it = windowClass.globalMatch(ReadAll(file));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            ++classes;
            EXPECT_TRUE(mapped.contains(name)) << name.toStdString() << " in " << file.toStdString();
        }
    }
    // Without this floor, a wrong source path would find no classes and the check above would pass
    // with nothing tested.
    EXPECT_GT(classes, 20);

    // The capture stops at '#' or a quote, so "start.html#x" checks start.html. An href that is
    // only a fragment has no character before '#' and is not matched.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const Manual& m : kManuals)
        for (const QString& page : QDir(m.source).entryList({ QStringLiteral("*.html") })) {
            const QString text = ReadAll(m.source + QLatin1Char('/') + page);
            EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"%1\">").arg(QLatin1String(m.lang))))
                << m.lang << ": " << page.toStdString();
            auto it = link.globalMatch(text);
            while (it.hasNext()) {
                const QString target = it.next().captured(1);
                EXPECT_TRUE(QFileInfo(m.source + QLatin1Char('/') + target).isFile())
                    << m.lang << ": " << page.toStdString() << " -> " << target.toStdString();
            }
        }
}

// The manuals are twins: the same files, each page with the same links in the
// same order (so F1 and the contents lead to the same topic in either
// language), and the build copies every file where the help file finds it.
TEST(HelpPagesTest, ManualsHoldTheSamePagesAndLinks)
{
    // Unlike the first test, fragments are kept here, so the anchors must also be the same in both
    // languages.
    const auto links = [](const QString& file) {
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        QStringList targets;
        auto it = link.globalMatch(ReadAll(file));
        while (it.hasNext())
            targets << it.next().captured(1);
        return targets;
    };
    // The German manual's sorted file list is the reference. It must contain the contents page,
    // and every manual, German included, is compared to it.
    const QStringList files = QDir(kManuals[0].source).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains(QLatin1String(HelpPages::kContents)));
    for (const Manual& m : kManuals) {
        EXPECT_EQ(QDir(m.source).entryList(QDir::Files, QDir::Name), files) << m.lang;
        for (const QString& file : files) {
            // Every file, not only pages, must be copied next to the help file of its language.
            EXPECT_TRUE(QFileInfo(m.built + QLatin1Char('/') + file).isFile())
                << m.built.toStdString() << "/" << file.toStdString();
            if (file.endsWith(QLatin1String(".html"))) {
                EXPECT_EQ(links(m.source + QLatin1Char('/') + file),
                    links(kManuals[0].source + QLatin1Char('/') + file))
                    << m.lang << ": " << file.toStdString();
            }
        }
    }
}

TEST_F(AppFixture, F1OpensThePageOfTheWindowInFront)
{
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("help.736")) }), -1);
    const QString manual = QStringLiteral(K11_BIN_DIR "/qsnk11_d/");
    ASSERT_EQ(m_app->HelpFile(), manual + QStringLiteral("index.html")) << "the build installs the manual";
    CMainFrame& frame = *m_app->Frame();
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Actions().Action(cmd::ID_HELP_INDEX)->isEnabled());

    // F1 in the input dialog, also with a message box of the dialog in front.
    OnModal<CEingangDlg>([&](CEingangDlg& d) {
        PressF1(d.focusWidget() ? d.focusWidget() : &d);
        QMessageBox box(&d);
        // The single shot fires once box.exec has started its event loop, so F1 reaches the box
        // while it is modal over the dialog.
        QTimer::singleShot(0, &box, [&] {
            PressF1(&box);
            box.reject();
        });
        box.exec();
        d.reject();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_EDIT_INPUT));
    // The help command of the main window: the setup view's page; the help
    // topics: the contents.
    m_app->PadOf(m_app->ActiveDocument())->widget()->setFocus();
    m_app->Commands().Execute(cmd::ID_HELP);
    m_app->Commands().Execute(cmd::ID_HELP_INDEX);
    // Order of the recorded pages: F1 in the dialog, F1 in the message box, which gives the
    // dialog's page, the help command, then the help topics.
    const std::vector<QString> expected
        = { manual + QStringLiteral("eingang.html"), manual + QStringLiteral("eingang.html"),
              manual + QStringLiteral("setup.html"), manual + QStringLiteral("index.html") };
    EXPECT_EQ(m_helpOpened, expected);
}

TEST(HelpWindowTest, ContentsBackForwardAndSearchAcrossThePages)
{
    const QString manual = QStringLiteral(K11_BIN_DIR "/qsnk11_d/");
    CHelpWindow help({ "Hilfe", "Inhalt", "Zurück", "Vorwärts", "Suchen:", "Keine Treffer" }, nullptr);
    help.Open(manual + "eingang.html");
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.CurrentPage(), manual + "eingang.html");
    EXPECT_TRUE(help.windowTitle().startsWith(QStringLiteral("Hilfe - ")));
    EXPECT_FALSE(help.Browser()->toPlainText().isEmpty());
    // Contents puts index.html after eingang.html in the history, so Back returns to eingang.html
    // and Forward to index.html.
    help.Contents();
    EXPECT_EQ(help.CurrentPage(), manual + "index.html");
    help.Back();
    EXPECT_EQ(help.CurrentPage(), manual + "eingang.html");
    help.Forward();
    EXPECT_EQ(help.CurrentPage(), manual + "index.html");

    // A link of the contents is followed inside the window.
    const QUrl link = help.Browser()->source().resolved(QUrl(QStringLiteral("start.html")));
    help.Browser()->setSource(link);
    EXPECT_EQ(help.CurrentPage(), manual + "start.html");

    // The search looks through every page's text, not its markup.
    const QStringList hits = help.Search(QStringLiteral("passwort ändern"));
    EXPECT_TRUE(hits.contains(manual + "start.html")) << hits.join(' ').toStdString();
    EXPECT_FALSE(hits.contains(manual + "eingang.html"));
    // The hit list shows one row per page found. Choosing the start.html row opens that page with
    // the query selected, which is why the selection, lower-cased, equals the query.
    EXPECT_EQ(help.Hits()->count(), hits.size());
    help.Hits()->setCurrentRow(hits.indexOf(manual + "start.html"));
    EXPECT_EQ(help.CurrentPage(), manual + "start.html");
    EXPECT_EQ(help.Browser()->textCursor().selectedText().toLower(), QStringLiteral("passwort ändern"));
    EXPECT_TRUE(help.Search(QStringLiteral("stylesheet")).isEmpty());
    ASSERT_EQ(help.Hits()->count(), 1);
    // An empty search leaves a single row holding the no-hits text passed in the constructor.
    EXPECT_EQ(help.Hits()->item(0)->text(), QStringLiteral("Keine Treffer"));
}

TEST_F(AppFixture, F1OpensThePageInTheProgramsHelpWindow)
{
    // With recording off, F1 and the help commands go to the program's own help window, which is
    // created on first use.
    m_recordHelp = false;
    ASSERT_EQ(Start({ MakeSetupFile(QStringLiteral("helpwindow.736")) }), -1);
    const QString manual = QStringLiteral(K11_BIN_DIR "/qsnk11_d/");
    EXPECT_EQ(m_app->HelpWindow(), nullptr) << "loaded on first use";
    // F1 in the input dialog: its page, in a window that takes input while
    // the dialog is open and stays when the dialog ends.
    QWidget* shownOver = nullptr;
    // While the dialog is modal, the help window hangs under a parent other than the frame. After
    // the dialog ends, the checks below require it to belong to the frame and still be shown.
    OnModal<CEingangDlg>([&](CEingangDlg& d) {
        PressF1(d.focusWidget() ? d.focusWidget() : &d);
        if (ondemand::HelpWindow* help = m_app->HelpWindow()) {
            EXPECT_EQ(help->CurrentPage(), manual + "eingang.html");
            shownOver = help->Widget()->parentWidget();
            EXPECT_FALSE(help->Widget()->isHidden());
        }
        d.reject();
    });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_EDIT_INPUT));
    ondemand::HelpWindow* help = m_app->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_NE(shownOver, nullptr);
    EXPECT_NE(shownOver, m_app->Frame());
    EXPECT_EQ(help->Widget()->parentWidget(), m_app->Frame());
    EXPECT_FALSE(help->Widget()->isHidden());
    // The help topics command must reuse the same window and show the contents page.
    m_app->Commands().Execute(cmd::ID_HELP_INDEX);
    EXPECT_EQ(m_app->HelpWindow(), help) << "one help window";
    EXPECT_EQ(help->CurrentPage(), manual + "index.html");
}

TEST_F(AppFixture, WrongPasswordIsNamedBeforeTheProgramEnds)
{
    ASSERT_EQ(Start({}), -1);
    // A password is stored, index 1 is chosen in the access choice, and a different password is
    // typed.
    PasswordStore(m_app->Services().profile).Store("geheim");
    OnModal<CAccessChoiceDlg>([&](CAccessChoiceDlg& d) {
        d.SetSelection(1);
        d.accept();
        // Armed from inside the choice handler, so it waits for the password dialog that follows
        // the choice.
        OnModal<CPasswordDlg>([&](CPasswordDlg& p) {
            p.Edit()->setText(QStringLiteral("falsch"));
            p.accept();
        });
    });
    // Queued answers: OK closes the wrong-password message, and No answers the save question when
    // the program ends.
    m_ui.Answer(IDOK);
    m_ui.Answer(IDNO); // the new setup is not saved when the program ends
    m_app->EndSplash();
    ASSERT_FALSE(m_ui.Messages().empty());
    EXPECT_EQ(m_ui.Messages().front().text, "Das Passwort ist falsch.");
    // WaitFor polls for up to 2000 ms until the frame is hidden.
    EXPECT_TRUE(WaitFor([&] { return !m_app->Frame()->isVisible(); }, 2000)) << "the program ends";
}

TEST_F(AppFixture, WindowMenuListsTheDocumentsAndCtrlF6CyclesThem)
{
    const QString files[] = { MakeSetupFile(QStringLiteral("w1.736")),
        MakeSetupFile(QStringLiteral("w2.736")), MakeSetupFile(QStringLiteral("w3.736")) };
    ASSERT_EQ(Start({ files[0] }), -1);
    ASSERT_TRUE(m_app->OpenFile(files[1]));
    ASSERT_TRUE(m_app->OpenFile(files[2]));
    CMainFrame& frame = *m_app->Frame();
    QMdiArea& area = *frame.MdiArea();
    const auto windows = area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);

    frame.FillWindowList();
    QStringList entries;
    QList<bool> checked;
    for (QAction* a : frame.WindowListActions())
        if (!a->isSeparator()) {
            entries << a->text();
            checked << a->isChecked();
        }
    EXPECT_EQ(entries,
        QStringList(
            { QStringLiteral("&1 w1.736"), QStringLiteral("&2 w2.736"), QStringLiteral("&3 w3.736") }));
    // Only the last opened window, w3.736, is active and therefore checked.
    EXPECT_EQ(checked, QList<bool>({ false, false, true }));
    // Index 1 is counted with separators included, and this action must activate w1.736.
    frame.WindowListActions()[1]->trigger();
    EXPECT_EQ(area.activeSubWindow(), windows[0]);

    // Finds a frame action by its shortcut and returns null if no action has it.
    auto shortcut = [&](const QKeySequence& keys) {
        for (QAction* a : frame.actions())
            if (a->shortcut() == keys)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QAction* next = shortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    QAction* previous = shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    ASSERT_TRUE(next && previous);
    // Next goes from w1 to w2, then to w3, then wraps round to w1. Previous from w1 wraps back to
    // w3.
    next->trigger();
    EXPECT_EQ(area.activeSubWindow(), windows[1]);
    next->trigger();
    next->trigger();
    EXPECT_EQ(area.activeSubWindow(), windows[0]) << "round the windows";
    previous->trigger();
    EXPECT_EQ(area.activeSubWindow(), windows[2]);

    // Cascade keeps every window at two thirds of the area at least.
    frame.resize(900, 700);
    QApplication::processEvents();
    frame.Cascade();
    const QSize room = area.viewport()->size();
    for (QMdiSubWindow* w : windows) {
        // Integer two thirds of the viewport: a 600-pixel-wide viewport needs windows at least 400
        // wide.
        EXPECT_GE(w->width(), room.width() * 2 / 3);
        EXPECT_GE(w->height(), room.height() * 2 / 3);
    }
    EXPECT_NE(windows[0]->pos(), windows[1]->pos());
}

TEST_F(AppFixture, WriteProtectedFileSaysSoInItsTitleAndBeforeSaveAs)
{
    const QString file = MakeSetupFile(QStringLiteral("ro.736"));
    // Removing the write permissions makes the file read-only before it is opened, which puts the
    // marker in its title.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    ASSERT_EQ(Start({ file }), -1);
    QMdiSubWindow* pad = m_app->Frame()->MdiArea()->subWindowList().front();
    EXPECT_TRUE(pad->windowTitle().contains(QString::fromUtf8("[schreibgeschützt]")))
        << pad->windowTitle().toStdString();
    bool prompted = false;
    // Any modal dialog counts; the test needs only the Save As that follows the message, which is
    // rejected.
    OnModal<QDialog>([&](QDialog& d) {
        prompted = true;
        d.reject();
    });
    m_app->Commands().Execute(cmd::ID_FILE_SAVE);
    EXPECT_TRUE(prompted) << "Save As opens after the message";
    ASSERT_FALSE(m_ui.Messages().empty());
    EXPECT_EQ(m_ui.Messages().front().text,
        "ro.736 ist schreibgeschützt und kann nicht überschrieben werden.\nBitte speichern Sie das Setup "
        "unter "
        "einem anderen Namen.");
}

// Every control with a text gets an access key, no two the same, in each of
// the dialogs that need no transmitter.
TEST(AccessKeysTest, EveryDialogHasDistinctAccessKeys)
{
    DialogTestEnv t;
    OrSetup_482_Doc doc(t.services);
    doc.OnNewDocument();
    PasswordStore store(t.profile);
    // The dialogs are built but never shown; Assign works on their widget trees directly.
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<CEingangDlg>(t.env, *doc.GetKonfig()));
    dialogs.push_back(std::make_unique<CAusgangDlg>(t.env, *doc.GetKonfig()));
    dialogs.push_back(std::make_unique<CTagNrDlg>(t.env, *doc.GetKonfig()));
    dialogs.push_back(std::make_unique<CKundLinFuellenDlg>(t.env));
    dialogs.push_back(std::make_unique<CLibraryOpenDlg>(t.env, QStringLiteral("Bibliothek"), true));
    dialogs.push_back(std::make_unique<CAccessChoiceDlg>(t.services, nullptr));
    dialogs.push_back(std::make_unique<CPasswordDlg>(t.services, store, nullptr));
    dialogs.push_back(std::make_unique<CChangePasswordDlg>(t.services, store, nullptr));
    for (auto& d : dialogs) {
        const char* name = d->metaObject()->className();
        AccessKeys::Assign(d.get());
        QSet<QChar> used;
        int keyed = 0;
        // Only buttons and labels with a buddy are checked, since a label without a buddy has no
        // control to move the focus to.
        for (QWidget* w : d->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                text = l->text();
            else
                continue;
            if (text.isEmpty())
                continue;
            // The accept and reject buttons of a button box are exempt because Enter and Escape
            // already reach them.
            if (auto* box = qobject_cast<QDialogButtonBox*>(w->parentWidget())) {
                const auto role = box->buttonRole(static_cast<QAbstractButton*>(w));
                if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole)
                    continue; // Enter and Escape
            }
            // A null letter means the text carries no access key mark after Assign.
            const QChar letter = AccessKeys::Marked(text);
            EXPECT_FALSE(letter.isNull()) << name << ": " << text.toStdString();
            // Letters are compared exactly within one dialog. The set starts empty for each
            // dialog, so two dialogs may reuse the same letter.
            EXPECT_FALSE(used.contains(letter)) << name << ": " << text.toStdString();
            used.insert(letter);
            ++keyed;
        }
        // A dialog with nothing checked would pass vacuously, so at least one keyed control is
        // required.
        EXPECT_GT(keyed, 0) << name;
    }
}
