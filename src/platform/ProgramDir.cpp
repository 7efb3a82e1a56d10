/*
 * Finds the executable's directory through the /proc/self/exe link and the user's documents folder
 * through Qt, both returned ending in '/'.
 */
#include "platform/ProgramDir.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

std::string GetProgramDir()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current directory "./" is returned instead.
    if (ec)
        return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string GetDocumentsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir::cleanPath(dir).toStdString() + '/';
}
