/*
 * Drives the file commands of the started program and checks their dialogs, messages, profile
 * entries and open documents. FileDialogScript answers each modal QFileDialog from a queue on a 5
 * ms timer and records its title, filters, starting folder and proposed file. The fixture's m_ui
 * answers message boxes from its own queue, in the order they are asked. Both scripts are set up
 * before a command is executed and inspected after Execute returns. LoadSink registers as an
 * automation object and notes how many documents were open at each load announcement.
 */
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <deque>

#include "AppFixture.h"
#include "app/CAppEventSink.h"
#include "app/CMainFrame.h"
#include "app/CPadFrame.h"
#include "app/CSetupAppCore.h"
#include "app/CommandIds.h"
#include "base/ProfileKeys.h"
#include "model/OrSetup_482_Doc.h"
#include "ui/CLibrarySaveDlg.h"

namespace {

// Answers the program's file dialogs one after the other: a path is chosen,
// an empty one cancels.
class FileDialogScript : public QObject {
public:
    // The timer starts at construction, so the script must exist before the command that opens the
    // first dialog.
    explicit FileDialogScript(std::deque<QString> answers)
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
        m_timer.start();
    }
    bool Done() const { return m_answers.empty(); }
    QStringList Titles() const { return m_titles; }
    QStringList Filters() const { return m_filters; }
    QStringList Folders() const { return m_folders; }
    QStringList Proposals() const { return m_proposals; }

private:
    // The "answered" dynamic property marks a dialog already handled. A dialog still on screen at
    // the next tick therefore takes no second answer, and no answer is taken once the queue is
    // empty. Titles, folders and proposals are appended per dialog, while filters are overwritten,
    // so Filters shows only the last dialog's.
    void Step()
    {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || d->property("answered").toBool() || m_answers.empty())
            return;
        d->setProperty("answered", true);
        m_titles << d->windowTitle();
        m_filters = d->nameFilters();
        m_folders << d->directory().absolutePath();
        // value(0) yields an empty string when the dialog proposes no file.
        m_proposals << d->selectedFiles().value(0);
        const QString answer = m_answers.front();
        m_answers.pop_front();
        if (answer.isEmpty()) {
            d->reject();
            return;
        }
        d->selectFile(answer);
        static_cast<QDialog*>(d)->accept();
    }

    std::deque<QString> m_answers;
    QStringList m_titles;
    QStringList m_filters;
    QStringList m_folders;
    QStringList m_proposals;
    QTimer m_timer;
};

// An automation Application object that notes how many documents were open
// when a file load was announced.
struct LoadSink : CAppEventSink {
    explicit LoadSink(CSetupAppCore& core)
        : core(core)
    {
    }
    // In the open test a count of 1 shows that the load is announced before the new document is
    // added.
    void OnLoadFile() override { openAtLoad.push_back(core.Documents().size()); }
    void OnSaveFile() override { ++saves; }
    void OnProgress(float) override { }
    CSetupAppCore& core;
    std::vector<std::size_t> openAtLoad;
    int saves = 0;
};

} // namespace

class FileCommandsTest : public AppFixture {
protected:
    // rfind with position 0 is a prefix test, so only messages that begin with start count.
    bool Shown(const std::string& start) const
    {
        for (const auto& m : m_ui.Messages())
            if (m.text.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

// Answers by order: the open file is refused with an OK message, the other file is first declined
// with No and then deleted with Yes, and the empty answer cancels the loop. That gives exactly
// three messages.
TEST_F(FileCommandsTest, DeleteLoopRefusesOpenFilesAndDeletesOnlyOnYes)
{
    const QString open = MakeSetupFile(QStringLiteral("offen.736"));
    const QString other = MakeSetupFile(QStringLiteral("alt.736"));
    ASSERT_EQ(Start({ open }), -1);
    m_ui.Clear();
    FileDialogScript script({ open, other, other, QString() });
    m_ui.Answer(IDOK); // the refusal
    m_ui.Answer(IDNO);
    m_ui.Answer(IDYES);
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_DELETE_SETUPS));
    EXPECT_TRUE(script.Done());

    const auto& shown = m_ui.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text,
        "Die Datei " + open.toStdString()
            + " ist geöffnet und kann nicht gelöscht werden.\nBitte schließen Sie die Datei zuerst.");
    EXPECT_EQ(shown[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(shown[1].text,
        "Soll die Datei " + other.toStdString()
            + " wirklich gelöscht werden?\nDer Vorgang kann nicht rückgängig gemacht werden.");
    // Only the button bits are compared through MB_TYPEMASK, so the icon of the question is not
    // checked.
    EXPECT_EQ(shown[1].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(QFile::exists(open));
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(m_app->Core().Documents().size(), 1u);
    EXPECT_EQ(script.Titles().front(), QStringLiteral("Setup-Datei löschen"));
}

TEST_F(FileCommandsTest, FileOpenAnnouncesTheLoadFirstAndRemembersTheFolder)
{
    const QString a = MakeSetupFile(QStringLiteral("a.736"));
    const QString b = MakeSetupFile(QStringLiteral("unter/b.736"));
    ASSERT_EQ(Start({ a }), -1);
    // Automation mode is switched on before the sink is added, so the load is announced to it.
    m_app->Core().SetAutomated(true);
    LoadSink sink(m_app->Core());
    m_app->Core().AddAppObject(&sink);
    auto& profile = m_app->Services().profile;
    // The dialog must start in the last visited folder. After b.736 is picked from the subfolder,
    // the profile must hold that subfolder instead.
    profile.WriteString(prof::kSecSettings, prof::kKeyLastVisited, m_dir.path().toStdString());

    FileDialogScript script({ b });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_OPEN));
    m_app->Core().RemoveAppObject(&sink);
    EXPECT_EQ(sink.openAtLoad, std::vector<std::size_t> { 1 });
    EXPECT_EQ(m_app->Core().Documents().size(), 2u);
    EXPECT_EQ(script.Titles(), QStringList { QStringLiteral("Setup-Datei öffnen") });
    EXPECT_EQ(script.Filters(),
        (QStringList { QStringLiteral("Setup (*.736)"), QStringLiteral("Alle Dateien (*.*)") }));
    EXPECT_EQ(script.Folders(), QStringList { m_dir.path() });
    EXPECT_EQ(profile.GetString(prof::kSecSettings, prof::kKeyLastVisited),
        Path(QStringLiteral("unter")).toStdString());
}

// Start with no file gives Setup1, and the two new-file commands give Setup2 and Setup3. The "[*]"
// in each title is Qt's placeholder for the modified mark.
TEST_F(FileCommandsTest, NewSetupsAreNumberedAndTheSaveDialogStartsInAFolderThatExists)
{
    ASSERT_EQ(Start({}), -1); // with a new setup
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_NEW));
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_NEW));
    QStringList titles;
    for (OrSetup_482_Doc* doc : m_app->Core().Documents())
        titles << m_app->PadOf(doc)->windowTitle();
    EXPECT_EQ(titles,
        (QStringList {
            QStringLiteral("Setup1[*]"), QStringLiteral("Setup2[*]"), QStringLiteral("Setup3[*]") }));
    ASSERT_EQ(m_app->ActiveDocument()->GetTitle(), "Setup3");

    // The folder of a fresh installation is made; a folder gone meanwhile
    // gives the home folder.
    auto& profile = m_app->Services().profile;
    const QString library = Path(QStringLiteral("programm/setdaten"));
    const QString gone = Path(QStringLiteral("weg"));
    // First pass: the library folder does not exist yet and must be created and proposed. Second
    // pass: a folder that is missing falls back to the home folder and is not created. The
    // proposal is the folder joined with the active title plus ".736", for example
    // home/Setup3.736.
    for (const QString& last : { library, gone }) {
        profile.WriteString(prof::kSecSettings, prof::kKeyLastVisited, last.toStdString());
        FileDialogScript script({ QString() });
        ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_SAVE_AS));
        ASSERT_TRUE(script.Done());
        const QString folder = last == library ? library : QDir::homePath();
        EXPECT_EQ(script.Folders(), QStringList { folder });
        EXPECT_EQ(script.Proposals(), QStringList { QDir(folder).filePath(QStringLiteral("Setup3.736")) });
    }
    EXPECT_TRUE(QFileInfo(library).isDir());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// Quitting with several changed setups asks about each one by its title; a
// cancel keeps the program and the setups not yet asked about.
TEST_F(FileCommandsTest, QuitAsksAboutEachChangedSetupByItsTitle)
{
    const QString a = MakeSetupFile(QStringLiteral("a.736"));
    ASSERT_EQ(Start({ a }), -1);
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_NEW));
    for (OrSetup_482_Doc* doc : m_app->Core().Documents())
        doc->SetModifiedFlag(true);
    const std::string question = "Das Setup wurde geändert.\nMöchten Sie die Änderungen speichern?";

    m_ui.Clear();
    // No answers a.736 and Cancel answers Setup1, so close returns false, both documents stay open
    // and the frame stays visible.
    m_ui.Answer(IDNO);
    m_ui.Answer(IDCANCEL);
    EXPECT_FALSE(m_app->Frame()->close());
    std::vector<std::string> asked;
    for (const auto& m : m_ui.Messages())
        asked.push_back(m.text);
    EXPECT_EQ(asked, (std::vector<std::string> { "a.736:\n" + question, "Setup1:\n" + question }));
    EXPECT_EQ(m_app->Core().Documents().size(), 2u);
    EXPECT_TRUE(m_app->Frame()->isVisible());
}

// A library file opens as the only document. Cancel at the save question keeps the changed setup
// untouched. No discards it, and then the library file opens alone and heads the recent files.
TEST_F(FileCommandsTest, LibraryFileOpensAloneAndCancelKeepsEverything)
{
    const QString a = MakeSetupFile(QStringLiteral("a.736"));
    const QString lib = MakeSetupFile(QStringLiteral("setdaten/$$0000.736"));
    ASSERT_EQ(Start({ a }), -1);
    OrSetup_482_Doc* doc = m_app->Core().Documents().front();
    doc->SetModifiedFlag(true);

    m_ui.Answer(IDCANCEL);
    EXPECT_FALSE(m_app->OpenLibraryFile(lib));
    ASSERT_EQ(m_app->Core().Documents().size(), 1u);
    EXPECT_EQ(m_app->Core().Documents().front(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Shown("a.736:\nDas Setup wurde geändert."));

    m_ui.Answer(IDNO);
    EXPECT_TRUE(m_app->OpenLibraryFile(lib));
    ASSERT_EQ(m_app->Core().Documents().size(), 1u);
    EXPECT_EQ(m_app->Core().Documents().front()->GetPathName(), lib.toStdString());
    EXPECT_EQ(m_app->RecentFiles().front(), lib);
}

TEST_F(FileCommandsTest, LibrarySaveStoresANewSetupUnderTheFreeNumber)
{
    const QString a = MakeSetupFile(QStringLiteral("setdaten/$$0000.736"));
    ASSERT_EQ(Start({ a }), -1);
    auto& profile = m_app->Services().profile;
    // The library folder already holds $$0000, so accepting the save dialog must store the new
    // setup as $$0001. Rejecting it must leave the document without a path and show no message.
    profile.WriteString(prof::kSecLibrary, prof::kKeyDir, Path(QStringLiteral("setdaten")).toStdString());
    ASSERT_NE(m_app->Core().NewDocument(), nullptr);
    CMainFrame& frame = *m_app->Frame();
    frame.UpdateCommands();
    m_ui.Clear();

    OnModal<CLibrarySaveDlg>([](CLibrarySaveDlg& d) { d.reject(); });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_SAVE_LIBRARY));
    EXPECT_TRUE(m_app->ActiveDocument()->GetPathName().empty());
    EXPECT_TRUE(m_ui.Messages().empty());

    OnModal<CLibrarySaveDlg>([](CLibrarySaveDlg& d) { d.accept(); });
    ASSERT_TRUE(m_app->Commands().Execute(cmd::ID_FILE_SAVE_LIBRARY));
    const QString saved = Path(QStringLiteral("setdaten/$$0001.736"));
    EXPECT_EQ(m_app->ActiveDocument()->GetPathName(), saved.toStdString());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(m_app->ActiveDocument()->IsModified());
    EXPECT_TRUE(m_ui.Messages().empty());
}
