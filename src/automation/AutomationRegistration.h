#pragma once

#include <QString>
#include <QStringList>

// What "/REGSERVER" installs for the user and "/UNREGSERVER" removes: D-Bus
// activation files for the three bus names (starting the program with
// "/AUTOMATION"), the interface descriptions, a desktop entry and the MIME
// type of setup files. Paths below the XDG data folder (~/.local/share).
class AutomationRegistration {
public:
    // dataHome empty: $XDG_DATA_HOME or ~/.local/share.
    explicit AutomationRegistration(QString dataHome = {});

    // program: absolute path of the program file the activation starts.
    // Writes only the files whose content differs (Changed tells whether any
    // did); the desktop databases are refreshed only then.
    bool Register(const QString& program);
    bool Changed() const { return m_bChanged; }
    // Removes every file Register writes; true when none is left.
    bool Unregister();

    // Every file Register writes.
    QStringList Files() const;
    const QString& DataHome() const { return m_dataHome; }

    // One Exec argument in the quoting of D-Bus service and desktop files.
    static QString QuoteArgument(const QString& arg);

private:
    bool Write(const QString& path, const QByteArray& data);
    void RefreshDatabases();

    QString m_dataHome;
    bool m_bChanged = false;
};
