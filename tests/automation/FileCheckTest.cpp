/*
 * Checks that the automation's savability test, FileCheck::IsSavable, agrees with
 * SafeFile::CheckTarget on a set of prepared targets, in the verdict and in the error number, and
 * that it also refuses relative names and folder names.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileCheck.h"
#include "base/SafeFile.h"

namespace fs = std::filesystem;

namespace {

// Each target is prepared in a fresh folder; automation and the desktop
// program's save must agree on it, with the same reason.
TEST(FileCheckTest, AutomationRefusesTheTargetsTheProgramRefuses)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        const char* target;
        bool savable;
    } cases[] = {
        { "new file", [](const fs::path&) {}, "a.736", true },
        { "writable file", [](const fs::path& d) { ::close(::creat((d / "a.736").c_str(), 0644)); }, "a.736",
            true },
        { "write-protected file", [](const fs::path& d) { ::close(::creat((d / "a.736").c_str(), 0444)); },
            "a.736", false },
        { "dangling symlink", [](const fs::path& d) { fs::create_symlink("made.736", d / "l.736"); }, "l.736",
            true },
        { "symlink to a write-protected file",
            [](const fs::path& d) {
                ::close(::creat((d / "a.736").c_str(), 0444));
                // The link target is relative, so it resolves inside the case folder.
                fs::create_symlink("a.736", d / "l.736");
            },
            "l.736", false },
        { "folder", [](const fs::path& d) { fs::create_directory(d / "a.736"); }, "a.736", false },
        { "FIFO", [](const fs::path& d) { ::mkfifo((d / "a.736").c_str(), 0644); }, "a.736", false },
        { "missing folder", [](const fs::path&) {}, "none/a.736", false },
        { "write-protected folder",
            [](const fs::path& d) {
                // Mode 0555 lets the folder be read but not written, so a file cannot be created
                // in it.
                fs::create_directory(d / "ro");
                ::chmod((d / "ro").c_str(), 0555);
            },
            "ro/a.736", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char tmpl[] = "/tmp/k11check-XXXXXX";
        const fs::path dir = ::mkdtemp(tmpl);
        c.prepare(dir);
        const std::string target = (dir / c.target).string();
        int safeErr = 0;
        int checkErr = 0;
        EXPECT_EQ(SafeFile::CheckTarget(target, safeErr), c.savable);
        EXPECT_EQ(FileCheck::IsSavable(QString::fromStdString(target), checkErr), c.savable);
        // Both must report the same error number, not just the same verdict.
        EXPECT_EQ(checkErr, safeErr);
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing and ending the loop.
        fs::remove_all(dir, ec);
    }
    // What only automation refuses: a name relative to the client's folder,
    // a folder name.
    EXPECT_FALSE(FileCheck::IsSavable(QStringLiteral("a.736")));
    // The trailing slash names a folder, although /tmp exists.
    EXPECT_FALSE(FileCheck::IsSavable(QStringLiteral("/tmp/")));
}

} // namespace
