#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

// Settings and data folders of the platform tests lie in one temporary home,
// set before the first QSettings is made, so a test run never touches the
// user's own settings.
inline const QString& TestHome()
{
    static QTemporaryDir home;
    static const bool set = [] {
        setenv("HOME", home.path().toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8().constData(), 1);
        return true;
    }();
    (void)set;
    static const QString path = home.path();
    return path;
}

// A program directory of its own for one test, ending with '/'.
class ProgramDirFixture {
public:
    std::string Dir() const { return m_dir.path().toStdString() + '/'; }

    // Copies a built module from the build's program directory under a new name.
    bool AddModule(const std::string& builtName, const std::string& asName) const
    {
        return QFile::copy(QString::fromStdString(std::string(K11_BIN_DIR) + '/' + builtName),
            QString::fromStdString(Dir() + asName));
    }
    bool AddFile(const std::string& path, const std::string& asName) const
    {
        return QFile::copy(QString::fromStdString(path), QString::fromStdString(Dir() + asName));
    }

private:
    QTemporaryDir m_dir;
};
