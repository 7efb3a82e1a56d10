#include "base/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Folder part with its slash ("" for a bare name).
std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadLink(const std::string& path, std::size_t size, std::string& out)
{
    std::string buf(size + 1, '\0');
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buf.size()) {
            out.assign(buf.data(), static_cast<std::size_t>(n));
            return true;
        }
        buf.resize(buf.size() * 2);
    }
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Checks an existing entry of the folder before it is replaced.
bool CheckEntry(int dir, const std::string& name, const struct stat& st, int& err)
{
    if (!S_ISREG(st.st_mode)) {
        err = SafeFile::kNotRegular;
        return false;
    }
    // No write bit at all counts as write-protected for root too, as editors have it.
    if (::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) {
        err = errno;
        return false;
    }
    if ((st.st_mode & 0222) == 0) {
        err = EACCES;
        return false;
    }
    return true;
}

// Checks the folder a new file or the temporary file goes into: a folder
// without any write bit is write-protected for root too, as a file is.
bool CheckFolder(int dir, int& err)
{
    struct stat st { };
    if (::fstat(dir, &st) != 0) {
        err = errno;
        return false;
    }
    if (::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        err = errno;
        return false;
    }
    if ((st.st_mode & 0222) == 0) {
        err = EACCES;
        return false;
    }
    return true;
}

// Creates and locks a new temporary file; the lock tells a later save that
// the file is in use. A file removed as stale before it was locked is not
// used (its link count is 0) and another name is tried.
int CreateTemp(int dir, const std::string& prefix, mode_t mode, std::string& name, int& err)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char rnd[6];
        if (::getrandom(rnd, sizeof rnd, 0) != static_cast<ssize_t>(sizeof rnd)) {
            for (std::size_t i = 0; i < sizeof rnd; ++i)
                rnd[i] = static_cast<unsigned char>(::getpid() + attempt * 7 + static_cast<int>(i) * 13);
        }
        name = prefix;
        for (unsigned char c : rnd)
            name += kChars[c % (sizeof kChars - 1)];
        int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            err = errno;
            return -1;
        }
        ::flock(fd, LOCK_EX);
        struct stat st { };
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
    err = EEXIST;
    return -1;
}

// Removes temporary files of the same target that no running save holds.
void RemoveStale(int dir, const std::string& prefix)
{
    int copy = ::dup(dir);
    if (copy < 0)
        return;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return;
    }
    std::vector<std::string> stale;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() == prefix.size() + 6 && n.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(n);
    }
    ::closedir(d);
    for (const std::string& n : stale) {
        Fd fd(::openat(dir, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st { };
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir, n.c_str(), 0);
    }
}

struct TargetParts {
    std::string folder;
    std::string name;
};

bool SplitTarget(const std::string& path, TargetParts& parts, int& err)
{
    std::string target;
    if (!SafeFile::ResolveTarget(path, target, err))
        return false;
    std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        parts.folder = ".";
        parts.name = target;
    } else {
        parts.folder = slash == 0 ? "/" : target.substr(0, slash);
        parts.name = target.substr(slash + 1);
    }
    if (parts.name.empty() || parts.name == "." || parts.name == "..") {
        err = SafeFile::kNotRegular;
        return false;
    }
    return true;
}

int OpenFolder(const std::string& folder, int& err)
{
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        err = errno;
    return dir;
}

// The folder of a target, open, and its last component looked at without
// following a link.
struct OpenedTarget {
    TargetParts parts;
    Fd dir;
    struct stat st { };
    bool exists = false;
};

bool OpenTarget(const std::string& path, OpenedTarget& t, int& err)
{
    if (!SplitTarget(path, t.parts, err))
        return false;
    t.dir.reset(OpenFolder(t.parts.folder, err));
    if (t.dir.get() < 0 || !CheckFolder(t.dir.get(), err))
        return false;
    t.exists = ::fstatat(t.dir.get(), t.parts.name.c_str(), &t.st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!t.exists && errno != ENOENT) {
        err = errno;
        return false;
    }
    return true;
}

// Moves from over to in dir unless something is there (errno EEXIST):
// atomically by the file system, or by a hard link where renameat2 is not
// supported; only where neither is (FAT) the check and the move are two steps.
bool RenameNoReplace(int dir, const std::string& from, const std::string& to)
{
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) == 0) {
        ::unlinkat(dir, from.c_str(), 0);
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat st { };
    if (::fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0;
}

} // namespace

bool SafeFile::ResolveTarget(const std::string& path, std::string& target, int& err)
{
    if (path.empty()) {
        err = ENOENT;
        return false;
    }
    std::string p = path;
    for (int hops = 0;; ++hops) {
        struct stat st { };
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT)
                break;
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        std::string link;
        if (hops == kMaxLinks || !ReadLink(p, static_cast<std::size_t>(st.st_size), link)) {
            err = hops == kMaxLinks ? ELOOP : errno;
            return false;
        }
        p = link.empty() || link[0] == '/' ? link : FolderOf(p) + link;
    }
    target = p;
    return true;
}

bool SafeFile::CheckTarget(const std::string& path, int& err)
{
    OpenedTarget t;
    if (!OpenTarget(path, t, err))
        return false;
    return !t.exists || CheckEntry(t.dir.get(), t.parts.name, t.st, err);
}

bool SafeFile::IsWritable(const std::string& path)
{
    int err = 0;
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && CheckTarget(path, err);
}

bool SafeFile::Write(const std::string& path, const std::vector<uint8_t>& data, int& err)
{
    return Write(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), err);
}

bool SafeFile::Write(const std::string& path, std::string_view data, int& err)
{
    return WriteTarget(path, data, true, err);
}

bool SafeFile::WriteNew(const std::string& path, const std::vector<uint8_t>& data, int& err)
{
    return WriteTarget(
        path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), false, err);
}

bool SafeFile::WriteTarget(const std::string& path, std::string_view data, bool replace, int& err)
{
    struct stat named { };
    if (!replace && ::lstat(path.c_str(), &named) == 0) {
        // A link is taken too, even one that points nowhere.
        err = EEXIST;
        return false;
    }
    OpenedTarget t;
    if (!OpenTarget(path, t, err))
        return false;
    const TargetParts& parts = t.parts;
    const Fd& dir = t.dir;
    const struct stat& st = t.st;
    const bool exists = t.exists;
    if (exists && !replace) {
        err = EEXIST;
        return false;
    }
    if (exists && !CheckEntry(dir.get(), parts.name, st, err))
        return false;

    const std::string prefix = TempPrefix(parts.name);
    std::string tmp;
    // A new file gets the permissions of any new file (0666 less the umask).
    Fd fd(CreateTemp(dir.get(), prefix, exists ? 0600 : 0666, tmp, err));
    if (fd.get() < 0)
        return false;
    bool ok = true;
    if (exists) {
        // Keeping the owner only works for root; anyone else saves as themselves.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            && ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) { }
        if (::fchmod(fd.get(), st.st_mode & 07777) != 0)
            ok = false;
    }
    ok = ok && WriteAll(fd.get(), data.data(), data.size()) && ::fsync(fd.get()) == 0;
    ok = ok
        && (replace ? ::renameat(dir.get(), tmp.c_str(), dir.get(), parts.name.c_str()) == 0
                    : RenameNoReplace(dir.get(), tmp, parts.name));
    if (!ok) {
        err = errno;
        ::unlinkat(dir.get(), tmp.c_str(), 0);
        return false;
    }
    // The rename is only durable once the folder is on disk.
    if (::fsync(dir.get()) != 0 && errno != EINVAL) {
        err = errno;
        return false;
    }
    ::close(fd.release());
    RemoveStale(dir.get(), prefix);
    return true;
}

int SafeFile::OpenForReading(const std::string& path, int& err)
{
    if (path.empty()) {
        err = ENOENT;
        return -1;
    }
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        err = errno;
        return -1;
    }
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0) {
        err = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        err = kNotRegular;
        return -1;
    }
    int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.release();
}

bool SafeFile::Read(const std::string& path, std::size_t maxSize, std::vector<uint8_t>& data, int& err)
{
    Fd fd(OpenForReading(path, err));
    if (fd.get() < 0)
        return false;
    data.clear();
    uint8_t buf[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0)
            return true;
        data.insert(data.end(), buf, buf + n);
        if (data.size() > maxSize) {
            err = EFBIG;
            return false;
        }
    }
}

std::string SafeFile::TempPrefix(std::string_view name)
{
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x-", h);
    return std::string(kTempPrefix) + hex;
}

std::string SafeFile::Reason(int err)
{
    if (err == kNotRegular)
        return std::strerror(EINVAL);
    char buf[256];
    // GNU strerror_r returns the text, which need not be in buf.
    return ::strerror_r(err, buf, sizeof buf);
}
