#include "FileCheck.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsAbsolute(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

// The write permission bit that applies to this process. Checked besides
// access(), which lets the superuser write anything: a file nobody may write
// counts as read-only for every user.
bool HasWriteBit(const struct stat& st)
{
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == ::getegid())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

} // namespace

bool FileCheck::IsOpenable(const QString& path)
{
    if (!IsAbsolute(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || !HasWriteBit(st))
        return false;
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Another process holding a lock on it (an editor, a save in progress).
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return !locked;
}

bool FileCheck::IsSavable(const QString& path)
{
    if (!IsAbsolute(path) || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo target(path);
    const QFileInfo dir(target.absolutePath());
    struct stat st { };
    if (!dir.isDir() || !dir.isWritable() || ::stat(QFile::encodeName(dir.filePath()).constData(), &st) != 0
        || !HasWriteBit(st))
        return false;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISREG(st.st_mode) && HasWriteBit(st) && target.isWritable();
    return !target.isSymLink();
}
