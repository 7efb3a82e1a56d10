#include "platform/ProgramDir.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>
#include <unistd.h>

std::string GetProgramDir()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string GetDataDir(const std::string& programDir, const std::string& profileName)
{
    if (!programDir.empty() && access(programDir.c_str(), W_OK) == 0)
        return programDir;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString dir = base + '/' + QString::fromStdString(profileName);
    QDir().mkpath(dir);
    return dir.toStdString() + '/';
}
