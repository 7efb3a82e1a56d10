// Feeds arbitrary bytes to the program's settings store as its settings file
// (edited by hand, damaged, or left by another version) and reads it the way
// the program does at start: the protocol and language settings, the date
// pattern, the window placement, the recent files and the installation key.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "app/WindowPlacement.h"
#include "base/Installation.h"
#include "base/ProfileKeys.h"
#include "comm/CComPort.h"
#include "model/CShortDate.h"
#include "model/CStdEinstData.h"
#include "model/CStdEinstProfil.h"
#include "platform/SettingsProfile.h"

namespace {

// The store keeps files it has read in a cache that a rewrite within the
// same millisecond would not invalidate: every input gets a name of its own.
struct Setup {
    QTemporaryDir home;
    unsigned count = 0;
    Setup()
    {
        if (!home.isValid())
            std::abort();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QDir().mkpath(home.path() + QStringLiteral("/FUZZ"));
    }
    QString File(const std::string& name) const
    {
        return home.path() + QStringLiteral("/FUZZ/") + QString::fromStdString(name)
            + QStringLiteral(".conf");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    const std::string name = "Fuzz" + std::to_string(setup.count++);
    QFile f(setup.File(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();
    SettingsProfile profile("FUZZ", name);

    CStdEinstData settings;
    CStdEinstProfil(profile).Load(settings);
    CShortDate::Format(2024, 2, 29, CShortDate::Pattern(profile));
    WindowPlacement::Parse(profile.GetString(prof::kSecSettings, prof::kKeyWindowPos, ""));
    for (int i = 1; i <= 4; ++i)
        profile.GetString("Recent File List", "File" + std::to_string(i), "");
    installation::ScrambleKey(profile);
    profile.GetInt(prof::kSecProtocol, prof::kKeyCom, 1);
    for (int port = 0; port < CComPort::kPortCount; ++port)
        CComPort::DevicePath(profile, port);
    f.remove();
    return 0;
}
