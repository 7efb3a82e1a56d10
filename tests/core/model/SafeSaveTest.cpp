/*
 * Tests how setup files are saved and opened through OrSetup_482_Doc and SafeFile. A save writes a
 * temporary file beside the target, named with SafeFile::TempPrefix, and replaces the target with
 * it, following symlinks to the real file and refusing targets that are not regular files. Each
 * failure shows one message through the recording interaction. Folder::Entries checks what each
 * folder holds afterwards: that a killed save leaves the old or the new file whole, that leftover
 * temporaries go on the next save unless locked, and that SafeFile::WriteNew never replaces an
 * existing name.
 */
#include <csignal>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "ModelTestEnv.h"
#include "base/SafeFile.h"
#include "model/CKonfigParamData.h"
#include "model/CTagNrKopf.h"
#include "model/OrSetup_482_Doc.h"
#include "model/SetupDocHost.h"

namespace fs = std::filesystem;

namespace {

// Temporary folder for one test, removed on destruction; the error_code form of remove_all keeps
// the destructor from throwing when an entry cannot be removed.
struct Folder {
    fs::path path;
    Folder()
    {
        char tmpl[] = "/tmp/k11safe-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    // Every entry of the folder and its subfolders, relative, with a type mark
    // (l link, f file, p FIFO, c device, s socket, d folder).
    std::set<std::string> Entries() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(path)) {
            // symlink_status describes links themselves, so a link to a file is marked 'l' rather
            // than 'f', and the iterator does not descend through linked folders.
            const fs::file_status st = e.symlink_status();
            char mark = fs::is_symlink(st)  ? 'l'
                : fs::is_regular_file(st)   ? 'f'
                : fs::is_fifo(st)           ? 'p'
                : fs::is_character_file(st) ? 'c'
                : fs::is_socket(st)         ? 's'
                : fs::is_directory(st)      ? 'd'
                                            : '?';
            out.insert(e.path().lexically_relative(path).string() + ":" + mark);
        }
        return out;
    }
};

// Content of a file that existed before a save, used to show which files were left untouched.
const std::vector<uint8_t> kOld = { 'o', 'l', 'd' };

// Bytes of a new setup whose tag is set to tag.
std::vector<uint8_t> NewSetupBytes(ModelTestEnv& env, const std::string& tag = "NEU")
{
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    doc.GetKonfig()->SetTagNumber(tag);
    return doc.SaveToBytes();
}

// Limits the size of files this process writes; writes beyond it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ is ignored first so that a write past the limit fails with EFBIG instead of the
        // signal ending the test process; the destructor puts back the old limit and handler.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

bool MakeSocket(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // Binding creates the socket's entry in the filesystem, which stays after close; a path longer
    // than sun_path is cut short.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

// Each case prepares the folder, saves a new setup to "target" (or another
// name) and states what the folder holds afterwards.
TEST(SafeSave, SaveTargets)
{
    // 251 'n' plus ".736" is 255 bytes, the usual longest file name on Linux filesystems; one
    // character more gives the "name too long" case.
    const std::string longName = std::string(251, 'n') + ".736";
    struct Case {
        const char* name;
        std::string target;
        std::function<bool(Folder&)> prepare; // false: cannot be set up here, skip
        bool saved;
        std::string message; // the start of the message shown on failure
        std::set<std::string> entries;
        std::string newAt; // file that holds the new setup afterwards
        std::string oldAt; // file that still holds the old bytes
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };
    const std::vector<Case> cases = {
        { "new file", "a.736", [](Folder&) { return true; }, true, "", { "a.736:f" }, "a.736", "" },
        { "symlink to a file", "l.736",
            [](Folder& f) {
                // The save must write through the relative link into real.736 and keep l.736 a
                // link.
                WriteBytes(f.File("real.736"), kOld);
                fs::create_symlink("real.736", f.path / "l.736");
                return true;
            },
            true, "", { "l.736:l", "real.736:f" }, "real.736", "" },
        { "symlink into another folder", "l.736",
            [](Folder& f) {
                fs::create_directory(f.path / "sub");
                WriteBytes(f.File("sub/real.736"), kOld);
                // An absolute link into a subfolder; the new setup lands in sub/real.736.
                fs::create_symlink(f.path / "sub/real.736", f.path / "l.736");
                return true;
            },
            true, "", { "l.736:l", "sub:d", "sub/real.736:f" }, "sub/real.736", "" },
        { "dangling symlink", "l.736",
            [](Folder& f) {
                // A link to a file that does not exist makes the save create made.736 where the
                // link points.
                fs::create_symlink("made.736", f.path / "l.736");
                return true;
            },
            true, "", { "l.736:l", "made.736:f" }, "made.736", "" },
        { "symlink loop", "l.736",
            [](Folder& f) {
                // Two links pointing at each other cannot be resolved, so the save fails and both
                // links stay.
                fs::create_symlink("m.736", f.path / "l.736");
                fs::create_symlink("l.736", f.path / "m.736");
                return true;
            },
            false, "Fehler beim Speichern des Dokuments.\nl.736\n<22192>", { "l.736:l", "m.736:l" }, "", "" },
        { "device", "dev.736",
            [](Folder& f) { return ::mknod(f.File("dev.736").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
            false, "<22191> dev.736", { "dev.736:c" }, "", "" },
        { "symlink to a device", "l.736",
            [](Folder& f) {
                // Making a device node needs privileges, so this case is skipped when mknod fails.
                if (::mknod(f.File("dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    return false;
                fs::create_symlink("dev", f.path / "l.736");
                return true;
            },
            false, "<22191> l.736", { "dev:c", "l.736:l" }, "", "" },
        { "FIFO", "p.736", [](Folder& f) { return ::mkfifo(f.File("p.736").c_str(), 0644) == 0; }, false,
            "<22191> p.736", { "p.736:p" }, "", "" },
        { "socket", "s.736", [](Folder& f) { return MakeSocket(f.File("s.736")); }, false, "<22191> s.736",
            { "s.736:s" }, "", "" },
        { "folder", "d.736", [](Folder& f) { return fs::create_directory(f.path / "d.736"); }, false,
            "<22191> d.736", { "d.736:d" }, "", "" },
        { "write-protected file", "ro.736",
            [](Folder& f) {
                WriteBytes(f.File("ro.736"), kOld);
                // Read-only for owner and group: the save is refused and ro.736 keeps its old
                // bytes.
                fs::permissions(f.path / "ro.736", fs::perms::owner_read | fs::perms::group_read);
                return true;
            },
            false, "Zugriff auf ro.736 wurde verwehrt.\n<22192>", { "ro.736:f" }, "", "ro.736" },
        { "write-protected folder", "ro/a.736",
            [](Folder& f) {
                fs::create_directory(f.path / "ro");
                // Without write permission on the folder no temporary can be made, so nothing
                // appears in ro.
                fs::permissions(f.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
                return true;
            },
            false, "Zugriff auf a.736 wurde verwehrt.\n<22192>", { "ro:d" }, "", "" },
        { "255-byte name", longName, [](Folder&) { return true; }, true, "", { longName + ":f" }, longName,
            "" },
        { "name too long", longName + "x", [](Folder&) { return true; }, false,
            "Fehler beim Speichern des Dokuments.\n" + longName + "x\n<22192>", {}, "", "" },
        { "missing folder", "none/a.736", [](Folder&) { return true; }, false,
            "Fehler beim Speichern des Dokuments.\na.736\n<22192>", {}, "", "" },
        { "full disk", "full.736",
            [](Folder& f) {
                // Under the 1000-byte file size limit the new setup cannot be written; the failure
                // is reported as a full disk and the old file stays.
                WriteBytes(f.File("full.736"), kOld);
                return true;
            },
            false, "Beim Zugriff auf full.736 wurde ein voller Datenträger gemeldet.\n<22192>",
            { "full.736:f" }, "", "full.736", 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        // Cases whose prepare fails are reported and skipped instead of failing.
        if (!c.prepare(folder)) {
            std::printf("[ skipped  ] %s: cannot be set up here\n", c.name);
            continue;
        }
        ModelTestEnv env;
        OrSetup_482_Doc doc(env.services);
        doc.OnNewDocument();
        bool saved;
        {
            // The limit covers only the save; its destructor restores the old limit before the
            // checks.
            FileSizeLimit limit(c.fileSizeLimit);
            saved = doc.OnSaveDocument(folder.File(c.target));
        }
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_TRUE(env.ui.Messages().empty()) << env.ui.LastText();
        } else {
            ASSERT_EQ(env.ui.Messages().size(), 1u);
            // rfind at position 0 checks that the shown text starts with c.message.
            EXPECT_EQ(env.ui.LastText().rfind(c.message, 0), 0u) << env.ui.LastText();
            // The system's reason follows the label.
            if (c.message.find("<22192>") != std::string::npos) {
                EXPECT_GT(env.ui.LastText().size(), c.message.size()) << env.ui.LastText();
            }
        }
        // The expected entries hold no temporary file, so none may be left behind, whether the
        // save succeeded or failed.
        EXPECT_EQ(folder.Entries(), c.entries);
        if (!c.newAt.empty()) {
            EXPECT_EQ(ReadBytes(folder.File(c.newAt)), doc.SaveToBytes());
        }
        if (!c.oldAt.empty()) {
            EXPECT_EQ(ReadBytes(folder.File(c.oldAt)), kOld);
        }
    }
}

TEST(SafeSave, ReplacedFileKeepsItsModeAndHardLinksAreSplit)
{
    Folder folder;
    ModelTestEnv env;
    const std::string path = folder.File("a.736");
    WriteBytes(path, kOld);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The save must replace a.736 with a new file rather than write into it: b.736, a second link
    // to the old file, keeps kOld, and the new a.736 takes the old mode 0640.
    fs::create_hard_link(path, folder.path / "b.736");
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadBytes(path), doc.SaveToBytes());
    EXPECT_EQ(ReadBytes(folder.File("b.736")), kOld);
}

TEST(SafeSave, StaleTemporariesOfTheTargetGoOnTheNextSave)
{
    Folder folder;
    ModelTestEnv env;
    const std::string prefix = SafeFile::TempPrefix("a.736");
    // The prefix plus a six-character suffix such as "Killed" must fit in 20 bytes.
    EXPECT_LE(prefix.size() + 6, 20u);
    WriteBytes(folder.File(prefix + "Killed"), kOld);
    // A temporary of another target, b.736, must survive a save of a.736.
    WriteBytes(folder.File(SafeFile::TempPrefix("b.736") + "OtherT"), kOld);
    // A temporary file of a save still running is locked and stays.
    WriteBytes(folder.File(prefix + "Active"), kOld);
    int active = ::open(folder.File(prefix + "Active").c_str(), O_RDONLY | O_CLOEXEC);
    // An exclusive flock held here marks Active as a temporary still in use.
    ASSERT_EQ(::flock(active, LOCK_EX), 0);

    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("a.736")));
    // Only the unlocked temporary of a.736 was removed.
    EXPECT_EQ(folder.Entries(),
        (std::set<std::string> {
            "a.736:f", prefix + "Active:f", SafeFile::TempPrefix("b.736") + "OtherT:f" }));
    ::close(active);
}

// A save killed at any moment leaves the target either the old or the new
// complete file; the next save clears what the killed ones left.
TEST(SafeSave, KilledSavesLeaveTheOldOrTheNewFile)
{
    Folder folder;
    ModelTestEnv env;
    const std::string path = folder.File("k.736");
    const std::vector<uint8_t> a = NewSetupBytes(env, "AAAA");
    const std::vector<uint8_t> b = NewSetupBytes(env, "BBBBBBBB");
    ASSERT_NE(a, b);
    WriteBytes(path, a);
    // Fixed seed, so the kill delays of 2 to just under 22 ms repeat on every run.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        pid_t pid = ::fork();
        // The child opens the file and saves forever, switching the tag each time so every save
        // changes the bytes; only SIGKILL ends it.
        if (pid == 0) {
            OrSetup_482_Doc doc(env.services);
            doc.OnOpenDocument(path);
            for (int i = 0;; ++i) {
                doc.GetKonfig()->SetTagNumber(i % 2 ? "AAAA" : "BBBBBBBB");
                doc.OnSaveDocument(path);
            }
        }
        ASSERT_GT(pid, 0);
        ::usleep(2000 + random() % 20000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::vector<uint8_t> now = ReadBytes(path);
        // After each kill the target holds exactly a or b, never a mix or a cut-off file.
        ASSERT_TRUE(now == a || now == b) << "round " << round << ", " << now.size() << " bytes";
    }
    OrSetup_482_Doc doc(env.services);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Killed saves may leave temporaries; their flock locks ended with the child, so this save
    // removes them and only k.736 remains.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(folder.Entries(), (std::set<std::string> { "k.736:f" }));
}

// Files that are not regular are refused before anything is read, so nothing blocks.
TEST(SafeSave, OnlyRegularFilesAreOpened)
{
    Folder folder;
    ASSERT_EQ(::mkfifo(folder.File("p.736").c_str(), 0644), 0);
    fs::create_directory(folder.path / "d.736");
    // A symlink to the FIFO must be refused too, since opening a FIFO for reading waits for a
    // writer.
    fs::create_symlink("p.736", folder.path / "l.736");
    ::alarm(20);
    // The alarm set just above ends the process after 20 seconds if an open blocks on the FIFO
    // instead of failing.
    for (const char* name : { "p.736", "d.736", "l.736" }) {
        SCOPED_TRACE(name);
        ModelTestEnv env;
        OrSetup_482_Doc doc(env.services);
        // The document, the tag header reader and SafeFile::OpenForReading each refuse all three
        // names; the document shows <22190> and the name.
        EXPECT_FALSE(doc.OnOpenDocument(folder.File(name)));
        EXPECT_EQ(env.ui.LastText(), std::string("<22190> ") + name);
        CTagNrKopf head;
        EXPECT_FALSE(head.ReadFromFile(folder.File(name)));
        int err = 0;
        EXPECT_EQ(SafeFile::OpenForReading(folder.File(name), err), -1);
        EXPECT_EQ(err, SafeFile::kNotRegular);
    }
    ::alarm(0);
    // Opening changed nothing: the FIFO, folder and link are still there.
    EXPECT_EQ(folder.Entries(), (std::set<std::string> { "p.736:p", "d.736:d", "l.736:l" }));
}

TEST(SafeSave, HexDumpGoesThroughTheSameWrite)
{
    Folder folder;
    ModelTestEnv env;
    // Turns on the hex dump, which writes the configuration block to a .BIN file named after the
    // setup.
    env.profile.WriteInt("ORVA_INTERN", "HEXDUMP_AKTIV", 1);
    // The dump follows a symlink to its file and never writes into a FIFO.
    WriteBytes(folder.File("real.BIN"), kOld);
    fs::create_symlink("real.BIN", folder.path / "a.BIN");
    ASSERT_EQ(::mkfifo(folder.File("b.BIN").c_str(), 0644), 0);
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    const auto& block = doc.GetKonfig()->GetBlock();

    // Saving a.736 dumps the block through the a.BIN link into real.BIN and names a.BIN in its
    // message.
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("a.736")));
    EXPECT_EQ(ReadBytes(folder.File("real.BIN")), std::vector<uint8_t>(block.begin(), block.end()));
    EXPECT_EQ(env.ui.LastText(), "HexDumpFile  " + folder.File("a") + ".BIN  angelegt!");

    ::alarm(20);
    // b.BIN is a FIFO: the dump is refused with a message instead of blocking, while b.736 is
    // still saved.
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("b.736")));
    ::alarm(0);
    EXPECT_EQ(env.ui.LastText(),
        "Konnte HexDumpFile nicht zum Speichern öffnen!\n" + folder.File("b") + ".BIN\n<22192><22194>");
    // Both links and the FIFO keep their type; only regular files were written.
    EXPECT_EQ(folder.Entries(),
        (std::set<std::string> { "a.736:f", "a.BIN:l", "b.736:f", "b.BIN:p", "real.BIN:f" }));
}

TEST(SafeSave, LibraryNamesAreNeverSavedOver)
{
    Folder folder;
    const std::vector<uint8_t> data { 1, 2, 3 };
    int err = 0;
    // WriteNew creates a file only where no entry of that name exists.
    ASSERT_TRUE(SafeFile::WriteNew(folder.File("n.736"), data, err));
    EXPECT_EQ(ReadBytes(folder.File("n.736")), data);
    WriteBytes(folder.File("$$0001.736"), kOld);
    fs::create_symlink(folder.path / "weg.736", folder.path / "link.736");
    for (const char* taken : { "n.736", "$$0001.736", "link.736" }) {
        // A regular file, a library name and a dangling link all count as taken and fail with
        // EEXIST; the dangling link is not followed to create weg.736.
        EXPECT_FALSE(SafeFile::WriteNew(folder.File(taken), kOld, err)) << taken;
        EXPECT_EQ(err, EEXIST) << taken;
    }
    EXPECT_EQ(ReadBytes(folder.File("n.736")), data);
    EXPECT_EQ(folder.Entries(), (std::set<std::string> { "n.736:f", "$$0001.736:f", "link.736:l" }));

    // The library save of a document whose proposed name was taken meanwhile.
    struct Host : SetupDocHost {
        std::string path;
        // Answers the library save prompt with the path the test sets and confirms it.
        bool PromptLibrarySave(std::string& out) override
        {
            out = path;
            return true;
        }
    } host;
    host.path = folder.File("$$0001.736");
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services, &host);
    doc.OnNewDocument();
    // The prompted name $$0001.736 is already taken: the library save fails, leaves that file's
    // bytes alone and gives the document no path.
    EXPECT_FALSE(doc.OnLibrarySave());
    EXPECT_EQ(ReadBytes(host.path), kOld);
    EXPECT_EQ(doc.GetPathName(), "");
    host.path = folder.File("$$0002.736");
    // A free name succeeds, and the file holds exactly the document's bytes.
    ASSERT_TRUE(doc.OnLibrarySave());
    EXPECT_EQ(ReadBytes(host.path), doc.SaveToBytes());
    // Its own file again is saved over.
    EXPECT_TRUE(doc.OnLibrarySave());
}
