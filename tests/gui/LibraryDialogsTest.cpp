/*
 * Tests the library dialogs and commands on a temporary folder, set in the profile as the library
 * directory with base name $$. PutSetup writes files that hold only a serialized tag header and
 * sets their modification times, so the lists of tags and dates are known in advance. The tests
 * cover listing and sorting in the open dialog, browsing folders, the commands registered in a
 * CommandTable and the free number that the save dialog proposes.
 */
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DialogTestEnv.h"
#include "app/CommandTable.h"
#include "base/ProfileKeys.h"
#include "model/CArchive.h"
#include "model/CLoopRecord.h"
#include "model/CTagNrKopf.h"
#include "ui/CLibraryDirDlg.h"
#include "ui/CLibraryOpenDlg.h"
#include "ui/CLibrarySaveDlg.h"
#include "ui/LibraryCommands.h"

namespace {

struct LibraryDialogsTest : ::testing::Test {
    LibraryDialogsTest()
    {
        // Points the library at the temporary folder before any dialog reads the profile.
        t.profile.WriteString(prof::kSecLibrary, prof::kKeyDir, Dir());
        t.profile.WriteString(prof::kSecLibrary, prof::kKeyBaseName, "$$");
    }
    std::string Dir() const { return dir.path().toStdString(); }
    std::string File(const std::string& name) const { return Dir() + "/" + name; }

    void PutSetup(const std::string& name, const std::string& tag, time_t mtime) const
    {
        // Saved setups carry the tag padded with blanks.
        std::string padded = tag;
        // The tag is padded to 10 characters; Rows reads back the first 10 of each row.
        padded.resize(10, ' ');
        CTagNrKopf head;
        ASSERT_TRUE(head.SetTag(padded));
        CArchive ar;
        head.Serialize(ar);
        std::ofstream out(File(name), std::ios::binary);
        out.write(
            reinterpret_cast<const char*>(ar.Data().data()), static_cast<std::streamsize>(ar.Data().size()));
        out.close();
        // Access and modification times both become mtime seconds after the epoch, so every date
        // falls in 1970 and the order by date is known.
        struct timespec times[2] = { { mtime, 0 }, { mtime, 0 } };
        ASSERT_EQ(utimensat(AT_FDCWD, File(name).c_str(), times, 0), 0);
    }
    // Three setups, a damaged one and a folder named like a setup.
    void Fill() const
    {
        // By date, zulauf is newest (3000), KESSEL next (2000) and Abfluss oldest (1000).
        PutSetup("$$0000.736", "zulauf", 3000);
        PutSetup("$$0001.736", "Abfluss", 1000);
        PutSetup("$$0003.736", "KESSEL", 2000);
        // A file too short for a header and a folder named like a setup must both stay out of the
        // lists.
        std::ofstream(File("$$0004.736")) << "kurz";
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("$$0005.736")));
    }

    // The first 10 characters of each row, trimmed, which is the padded tag column.
    static QStringList Rows(QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text().left(10).trimmed();
        return rows;
    }

    DialogTestEnv t;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LibraryDialogsTest, OpenDialogListsSortsAndReturnsTheChosenFile)
{
    Fill();
    CLibraryOpenDlg dlg(t.env, QStringLiteral("Öffnen"), false);
    auto* list = Control<QListWidget>(&dlg, "c1607");
    auto* combo = Control<QComboBox>(&dlg, "c1609");
    // The list's columns line up: every glyph is as wide as every other.
    const QFontMetrics metrics(list->font());
    // Each glyph here, from a narrow i to a wide W, must advance as far as x.
    for (QChar c : QStringLiteral("iW0 .m"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('x')))
            << int(c.unicode());
    EXPECT_EQ(Control<QLabel>(&dlg, "c1088")->text().toStdString(), Dir());
    EXPECT_FALSE(Control<QPushButton>(&dlg, "c1038")->isEnabled());
    // Two sort orders; the text of the second is string 21477.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1).toStdString(), t.Text(21477));
    EXPECT_EQ(Rows(list), (QStringList { "Abfluss", "KESSEL", "zulauf" }));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("1970"))) << "the date beside the tag";
    // Column titles over tag and date, in the list's font.
    auto* header = Control<QLabel>(&dlg, "c1607header");
    // The title "Geändert am" must start 6 columns before the year in the first row.
    EXPECT_EQ(header->text().indexOf(QString::fromUtf8("Geändert am")),
        list->item(0)->text().indexOf(QStringLiteral("1970")) - 6);
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("Messstelle")));
    EXPECT_EQ(header->buddy(), list);

    // The second order lists by date, newest first: 3000, 2000, 1000.
    combo->setCurrentIndex(1);
    EXPECT_EQ(Rows(list), (QStringList { "zulauf", "KESSEL", "Abfluss" }));
    // Row 1 in this order is KESSEL, stored in $$0003.736.
    list->setCurrentRow(1);
    dlg.accept();
    EXPECT_EQ(dlg.GetSelectedPath(), File("$$0003.736"));
    EXPECT_TRUE(t.ui.Messages().empty());
}

TEST_F(LibraryDialogsTest, MissingFolderShowsAMessageAndAnEmptyList)
{
    t.profile.WriteString(prof::kSecLibrary, prof::kKeyDir, File("fehlt"));
    // With the last argument true, c1038 is enabled; with false, as above, it was disabled.
    CLibraryOpenDlg dlg(t.env, QStringLiteral("Öffnen"), true);
    EXPECT_TRUE(Control<QPushButton>(&dlg, "c1038")->isEnabled());
    EXPECT_EQ(Control<QListWidget>(&dlg, "c1607")->count(), 0);
    EXPECT_TRUE(t.Shown(23680));
    dlg.accept();
    // No file was listed, so accept yields an empty path.
    EXPECT_EQ(dlg.GetSelectedPath(), "");
}

TEST_F(LibraryDialogsTest, DirectoryDialogShowsTheLibraryFilesOfTheBrowsedFolder)
{
    Fill();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("leer")));
    CLibraryDirDlg dlg(t.env, dir.path());
    auto* list = Control<QListWidget>(&dlg, "c1607");
    // This list keeps file-number order, 0000, 0001, 0003, unlike the open dialog's first order.
    EXPECT_EQ(Rows(list), (QStringList { "zulauf", "Abfluss", "KESSEL" }));
    dlg.SetDirectory(dir.path() + QStringLiteral("/leer"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Control<QLabel>(&dlg, "c1088")->text(), dir.path() + QStringLiteral("/leer"));

    // Accept on a missing folder shows 23680 and ends as rejected.
    dlg.SetDirectory(dir.path() + QStringLiteral("/fehlt"));
    dlg.accept();
    EXPECT_TRUE(t.Shown(23680));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(LibraryDialogsTest, CommandsFollowAccessAndOpenTheChosenFileOfTheNewFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("neu")));
    bool extended = false;
    bool hasDocument = false;
    int saves = 0;
    std::string opened;
    CommandTable table;
    // The callbacks are: whether extended access is on, an opener that records the path, an empty
    // one, whether a document exists, and a save counter.
    LibraryCommands::Register(table,
        { t.env, [&] { return extended; },
            [&](const std::string& path) {
                opened = path;
                return true;
            },
            {}, [&] { return hasDocument; }, [&] { ++saves; } });
    // Opening needs neither. Choosing the directory needs extended access, and saving needs a
    // document.
    EXPECT_TRUE(table.State(LibraryCommands::kOpenFromLibrary).enabled);
    EXPECT_FALSE(table.State(LibraryCommands::kLibraryDirectory).enabled);
    // With no document, Execute returns false and does not call the save, as saves is 1 after the
    // next call.
    EXPECT_FALSE(table.Execute(LibraryCommands::kSaveToLibrary));
    hasDocument = true;
    EXPECT_TRUE(table.Execute(LibraryCommands::kSaveToLibrary));
    EXPECT_EQ(saves, 1);
    extended = true;
    ASSERT_TRUE(table.State(LibraryCommands::kLibraryDirectory).enabled);

    // Cancel keeps the folder.
    WhenModal<CLibraryDirDlg>([&](CLibraryDirDlg* d) {
        d->SetDirectory(dir.path() + QStringLiteral("/neu"));
        d->reject();
    });
    // Execute still returns true after cancel, but the profile keeps the old folder.
    EXPECT_TRUE(table.Execute(LibraryCommands::kLibraryDirectory));
    EXPECT_EQ(t.profile.GetString(prof::kSecLibrary, prof::kKeyDir), Dir());

    WhenModal<CLibraryDirDlg>([&](CLibraryDirDlg* d) {
        d->SetDirectory(dir.path() + QStringLiteral("/neu"));
        d->accept();
    });
    EXPECT_TRUE(table.Execute(LibraryCommands::kLibraryDirectory));
    EXPECT_EQ(t.profile.GetString(prof::kSecLibrary, prof::kKeyDir), File("neu"));

    // The setup goes into the new folder, and the opener must get its full path.
    PutSetup("neu/$$0007.736", "NEU", 1000);
    QString caption;
    WhenModal<CLibraryOpenDlg>([&caption](CLibraryOpenDlg* d) {
        caption = d->windowTitle();
        d->accept();
    });
    EXPECT_TRUE(table.Execute(LibraryCommands::kOpenFromLibrary));
    EXPECT_EQ(opened, File("neu/$$0007.736"));
    EXPECT_EQ(caption.toStdString(), t.Text(21572));
}

TEST_F(LibraryDialogsTest, SaveProposesTheLowestFreeNumberAndNeverATakenName)
{
    // 0000 and 0002 are taken, so the lowest free number is 0001.
    PutSetup("$$0000.736", "A", 1000);
    PutSetup("$$0002.736", "B", 1000);
    CLibrarySaveDlg proposal(t.env);
    EXPECT_EQ(proposal.GetProposedPath(), File("$$0001.736"));
    EXPECT_EQ(Control<QLabel>(&proposal, "c1608")->text().toStdString(), File("$$0001.736"));

    std::string path = "x";
    WhenModal<CLibrarySaveDlg>([](CLibrarySaveDlg* d) { d->reject(); });
    EXPECT_FALSE(LibraryCommands::PromptLibrarySave(t.env, nullptr, path));

    // The proposed name is taken while the dialog is open.
    WhenModal<CLibrarySaveDlg>([this](CLibrarySaveDlg* d) {
        // Taking 0001 while the dialog is open moves the result to 0003, the lowest number then
        // free.
        std::ofstream(File("$$0001.736")) << "fremd";
        d->accept();
    });
    ASSERT_TRUE(LibraryCommands::PromptLibrarySave(t.env, nullptr, path));
    EXPECT_EQ(path, File("$$0003.736"));

    // A missing library folder is created.
    t.profile.WriteString(prof::kSecLibrary, prof::kKeyDir, File("neu/setdaten"));
    // The proposal starts again at 0000 in the new, empty folder.
    WhenModal<CLibrarySaveDlg>([](CLibrarySaveDlg* d) { d->accept(); });
    ASSERT_TRUE(LibraryCommands::PromptLibrarySave(t.env, nullptr, path));
    EXPECT_EQ(path, File("neu/setdaten/$$0000.736"));
}

TEST_F(LibraryDialogsTest, FullLibraryProposesNothing)
{
    char name[16];
    // With all 10000 numbers taken, accept still returns true but yields an empty path.
    for (int n = 0; n <= 9999; ++n) {
        // "$$" plus four digits plus ".736" is 10 characters and the terminator, within 16 bytes.
        std::snprintf(name, sizeof name, "$$%04d.736", n);
        std::ofstream(File(name)).put('x');
    }
    std::string path = "x";
    WhenModal<CLibrarySaveDlg>([](CLibrarySaveDlg* d) { d->accept(); });
    ASSERT_TRUE(LibraryCommands::PromptLibrarySave(t.env, nullptr, path));
    EXPECT_EQ(path, "");
}

TEST_F(LibraryDialogsTest, OpenDialogShowsTheLoopCheckBesideItsSetup)
{
    Fill();
    CLoopRecord record;
    // Every as-found point is entered at its expected value except point 2, which is 0.05 off; the
    // list then reports the check as not passed.
    record.StartRun(record.asFound, "2026-01-01T10:00:00+01:00");
    for (std::size_t i = 0; i < record.asFound.points.size(); ++i)
        record.Enter(record.asFound, i, record.asFound.points[i].expectedMa + (i == 2 ? 0.05 : 0));
    // The loop file shares the base name $$0001, so only Abfluss, row 0, carries the mark and
    // KESSEL's row has none.
    std::ofstream(File("$$0001.loop.json")) << record.ToJson();
    CLibraryOpenDlg dlg(t.env, QStringLiteral("Öffnen"), false);
    auto* list = Control<QListWidget>(&dlg, "c1607");
    ASSERT_EQ(Rows(list), (QStringList { "Abfluss", "KESSEL", "zulauf" }));
    EXPECT_TRUE(list->item(0)->text().endsWith(QString::fromUtf8("Schleifenprüfung: nicht bestanden")))
        << list->item(0)->text().toStdString();
    EXPECT_FALSE(list->item(1)->text().contains(QString::fromUtf8("Schleifenprüfung")));
}
