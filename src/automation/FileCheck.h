#pragma once

#include <QString>

// The file rules of the automation methods. A client's working directory is
// not the program's, so only absolute paths are accepted; beyond that the
// rules are the program's own (SafeFile::CheckTarget), so a client and the
// desktop program are refused the same targets for the same reasons.
class FileCheck {
public:
    // An absolute path of an existing regular file the program may read and
    // save over (SafeFile::CheckTarget) and no other process holds locked.
    static bool IsOpenable(const QString& path);
    // An absolute path SafeFile::CheckTarget accepts: an existing target is
    // a regular file and writable, the folder exists and is writable. err
    // gets SafeFile's reason (ENOENT for a relative or folder path).
    static bool IsSavable(const QString& path, int& err);
    static bool IsSavable(const QString& path)
    {
        int err = 0;
        return IsSavable(path, err);
    }
};
