#pragma once

#include <QString>

// The file rules of the automation methods. A client's working directory is
// not the program's, so only absolute paths are accepted.
class FileCheck {
public:
    // An absolute path of an existing regular file the program may read and
    // write and no other process holds locked.
    static bool IsOpenable(const QString& path);
    // An absolute path the program may save to: the folder exists and is
    // writable, and an existing target is a writable regular file.
    static bool IsSavable(const QString& path);
};
