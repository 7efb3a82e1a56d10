/*
 * Checks paths for the automation file methods. Both checks accept only absolute paths without a
 * NUL character and then rely on SafeFile::CheckTarget. Opening also needs an existing regular
 * file that opens read-write and can be locked.
 */
#include "FileCheck.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/SafeFile.h"

namespace {

bool IsAbsolute(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

} // namespace

bool FileCheck::IsOpenable(const QString& path)
{
    int err = 0;
    if (!IsAbsolute(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || !SafeFile::CheckTarget(native.toStdString(), err))
        return false;
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Another process holding a lock on it (an editor, a save in progress).
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // A granted exclusive lock is given back at once, because the check only probes for another
    // holder.
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return !locked;
}

bool FileCheck::IsSavable(const QString& path, int& err)
{
    // A trailing slash names a folder, so it is refused as missing.
    if (!IsAbsolute(path) || path.endsWith(QLatin1Char('/'))) {
        err = ENOENT;
        return false;
    }
    return SafeFile::CheckTarget(QFile::encodeName(path).toStdString(), err);
}
