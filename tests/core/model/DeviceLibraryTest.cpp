/*
 * Tests how CDeviceLibrary scans a folder for library setup files, reads each file's tag header,
 * sorts the entries and proposes the next free file name. LibraryDir makes a temporary folder and
 * writes files holding a serialized CTagNrKopf with a chosen tag and modification time, or raw
 * bytes for damaged files. Scan fills the entries that GetEntries and Sort work on, while
 * ProposePath reads the folder on each call, as the tests call it without a scan.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

#include "model/CArchive.h"
#include "model/CDeviceLibrary.h"
#include "model/CTagNrKopf.h"

namespace fs = std::filesystem;

namespace {

// Temporary folder made by mkdtemp and removed with everything in it when the object goes out of
// scope.
struct LibraryDir {
    fs::path path;
    LibraryDir()
    {
        char tmpl[] = "/tmp/k11library-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~LibraryDir() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }

    // A setup file whose tag header holds tag, modified at the given second.
    void Setup(const std::string& name, const std::string& tag, int64_t mtime = 1700000000) const
    {
        CTagNrKopf head;
        ASSERT_TRUE(head.SetTag(tag));
        CArchive ar;
        head.Serialize(ar);
        std::vector<uint8_t> data = ar.Data();
        // Appends 40 zero bytes after the serialized header, so these files are longer than the
        // header, unlike the four-byte file the scan must skip.
        data.resize(data.size() + 40, 0);
        Raw(name, data);
        // Sets access and modification times to mtime seconds; the scan reports the modification
        // time in nanoseconds.
        struct timespec times[2] = { { mtime, 0 }, { mtime, 0 } };
        ASSERT_EQ(utimensat(AT_FDCWD, File(name).c_str(), times, 0), 0);
    }
    void Raw(const std::string& name, const std::vector<uint8_t>& data) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
};

std::vector<std::string> Names(const CDeviceLibrary& lib)
{
    std::vector<std::string> names;
    // Keeps only file names so expectations do not depend on the temporary folder's path.
    for (const auto& e : lib.GetEntries())
        names.push_back(fs::path(e.path).filename().string());
    return names;
}

} // namespace

TEST(DeviceLibrary, ScanListsReadableLibraryFilesOnly)
{
    LibraryDir dir;
    dir.Setup("$$0003.736", "PUMPE 3");
    dir.Setup("$$0000.736", "kessel");
    dir.Setup("$$ab12.736", "ANDERE");
    dir.Setup("xx0001.736", "FREMD"); // other base name
    dir.Setup("$$00001.736", "LANG"); // five digits
    dir.Setup("$$0004.737", "ENDUNG");
    dir.Raw("$$0005.736", { 0x00, 0x00, 'K', 'U' }); // shorter than the header
    // A directory and a symlink to a device carry library names but are not regular files, and
    // like the other misfits above they must be left out.
    fs::create_directory(dir.path / "$$0001.736");
    fs::create_symlink("/dev/null", dir.path / "$$0006.736");

    // The folder is given here with a trailing slash; entry paths still equal the name joined to
    // the folder.
    CDeviceLibrary lib(dir.path.string() + "/", "$$");
    int err = -5;
    ASSERT_TRUE(lib.Scan(err));
    // Entries come in file-name order; "$$ab12.736" counts as a library name, while the other
    // prefix, the five-digit name and the other extension do not.
    EXPECT_EQ(Names(lib), (std::vector<std::string> { "$$0000.736", "$$0003.736", "$$ab12.736" }));
    EXPECT_EQ(lib.GetEntries()[0].path, dir.File("$$0000.736"));
    // The tag read back is padded to ten characters with '?'.
    EXPECT_EQ(lib.GetEntries()[0].tag, "kessel????");
    EXPECT_EQ(lib.GetEntries()[1].modified, int64_t { 1700000000 } * 1000000000);
}

TEST(DeviceLibrary, MissingFolderFailsWithAnEmptyList)
{
    LibraryDir dir;
    dir.Setup("$$0000.736", "A");
    CDeviceLibrary lib(dir.File("gone"), "$$");
    int err = 0;
    // Scan reports the errno of the missing folder, and ProposePath then gives an empty name with
    // the same code; an empty folder setting also fails with a nonzero code.
    EXPECT_FALSE(lib.Scan(err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(lib.GetEntries().empty());
    EXPECT_EQ(lib.ProposePath(err), "");
    EXPECT_EQ(err, ENOENT);
    CDeviceLibrary unset("", "$$");
    EXPECT_EQ(unset.ProposePath(err), "");
    EXPECT_NE(err, 0);
}

TEST(DeviceLibrary, SortsByTagAndDateKeepingScanOrderForEqualKeys)
{
    LibraryDir dir;
    dir.Setup("$$0000.736", "beta", 1000);
    dir.Setup("$$0001.736", "ALPHA", 3000);
    dir.Setup("$$0002.736", "Beta", 2000);
    dir.Setup("$$0003.736", "alpha", 3000);
    dir.Setup("$$0004.736", "BETA", 500);
    CDeviceLibrary lib(dir.path.string(), "$$");
    int err = 0;
    ASSERT_TRUE(lib.Scan(err));

    // Tags compare without case and the sort is stable: ALPHA and alpha stay in scan order, and so
    // do beta, Beta and BETA.
    EXPECT_TRUE(lib.Sort(CDeviceLibrary::kByTag));
    EXPECT_EQ(Names(lib),
        (std::vector<std::string> { "$$0001.736", "$$0003.736", "$$0000.736", "$$0002.736", "$$0004.736" }));
    // By date the newest comes first: 3000, 3000, 2000, 1000, 500 seconds.
    EXPECT_TRUE(lib.Sort(CDeviceLibrary::kByDate));
    EXPECT_EQ(Names(lib),
        (std::vector<std::string> { "$$0001.736", "$$0003.736", "$$0002.736", "$$0000.736", "$$0004.736" }));
    EXPECT_FALSE(lib.Sort(CDeviceLibrary::kByDate));
    EXPECT_TRUE(lib.Sort(-1)); // no selection sorts by tag
    EXPECT_EQ(lib.GetSortMode(), CDeviceLibrary::kByTag);
    // The beta group keeps the order the date sort left (Beta, beta, BETA), not the scan order,
    // because the stable sort starts from the current list.
    EXPECT_EQ(Names(lib),
        (std::vector<std::string> { "$$0001.736", "$$0003.736", "$$0002.736", "$$0000.736", "$$0004.736" }));
}

TEST(DeviceLibrary, ProposesTheLowestFreeNumber)
{
    LibraryDir dir;
    dir.Setup("$$0000.736", "A");
    dir.Raw("$$0002.736", { 1, 2 }); // damaged files still hold their number
    dir.Setup("xx0001.736", "A");
    fs::create_directory(dir.path / "$$0001.736");
    CDeviceLibrary lib(dir.path.string(), "$$");
    int err = -5;
    // Damaged files and directories still occupy their numbers while xx0001.736 does not, so 0000
    // to 0002 are taken and 0003 is proposed.
    EXPECT_EQ(lib.ProposePath(err), dir.File("$$0003.736"));
    fs::remove(dir.path / "$$0001.736");
    // Removing the directory frees 0001, which the next call sees without a new scan.
    EXPECT_EQ(lib.ProposePath(err), dir.File("$$0001.736"));
    EXPECT_EQ(err, 0);
}

TEST(DeviceLibrary, FullLibraryProposesNothing)
{
    LibraryDir dir;
    // Empty files named 0000 through 9999 take every number; the result is an empty path with err
    // 0, which sets a full library apart from a folder error.
    for (int n = 0; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "$$%04d.736", n);
        std::ofstream { dir.File(name) };
    }
    CDeviceLibrary lib(dir.path.string(), "$$");
    int err = -5;
    EXPECT_EQ(lib.ProposePath(err), "");
    EXPECT_EQ(err, 0);
}
