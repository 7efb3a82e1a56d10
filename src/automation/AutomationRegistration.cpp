/*
 * Writes and removes the per-user files that let the session bus start the program on demand and
 * let the desktop know about it. These are one activation service file per bus name built from a
 * compiled-in template, the interface XML files copied from resources, a desktop entry and a MIME
 * package. Register fills the @NAME@ and @EXEC@ placeholders and writes each file through Write.
 * Write skips files whose content is unchanged and sets m_bChanged, and the desktop databases are
 * refreshed only when something was written. Unregister deletes every path that Files lists and
 * refreshes the databases without condition.
 */
#include "AutomationRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "AutomationServer.h"

namespace {

const char* const kBusNames[]
    = { AutomationServer::kApplicationName, AutomationServer::kDocumentName, AutomationServer::kOnlineName };
// There are four interface files but only three bus names, so this list is independent of
// kBusNames.
const char* const kInterfaceFiles[] = { "Setup_736.IClassFactory.xml", "Setup_736.IApplication.xml",
    "Setup_736.IDocument.xml", "Setup_736.IOnlineObj.xml" };
constexpr const char* kDesktopFile = "applications/k11setup.desktop";
constexpr const char* kMimeFile = "mime/packages/k11setup-736.xml";

// A file of dist/ compiled in: the templates the package installs as well.
QString Resource(const QString& name)
{
    QFile file(QStringLiteral(":/k11automation/dist/") + name);
    // A missing resource yields an empty string; Register treats an empty template as a failure
    // and does not write that file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

AutomationRegistration::AutomationRegistration(QString dataHome)
    : m_dataHome(std::move(dataHome))
{
    // The fallbacks run in order: the argument, then $XDG_DATA_HOME, then ~/.local/share. A
    // relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (m_dataHome.isEmpty())
        m_dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (m_dataHome.isEmpty() || !QDir::isAbsolutePath(m_dataHome))
        m_dataHome = QDir::homePath() + QStringLiteral("/.local/share");
}

QString AutomationRegistration::QuoteArgument(const QString& arg)
{
    QString quoted = arg;
    // Backslash is escaped first so that the backslashes added for the other characters are not
    // doubled again. Example: a"b$c becomes "a\"b\$c".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    quoted.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList AutomationRegistration::Files() const
{
    QStringList files;
    for (const char* name : kBusNames)
        files << m_dataHome + QStringLiteral("/dbus-1/services/%1.service").arg(QLatin1String(name));
    for (const char* file : kInterfaceFiles)
        files << m_dataHome + QStringLiteral("/dbus-1/interfaces/") + QLatin1String(file);
    files << m_dataHome + QLatin1Char('/') + QLatin1String(kDesktopFile);
    files << m_dataHome + QLatin1Char('/') + QLatin1String(kMimeFile);
    return files;
}

bool AutomationRegistration::Write(const QString& path, const QByteArray& data)
{
    // A file that holds this content already is left alone (every normal
    // start refreshes the registration).
    QFile existing(path);
    // The sizes are compared before reading, so a file that differs is not read in full. When the
    // open fails because no file exists yet, the write goes ahead.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == data.size() && existing.readAll() == data)
        return true;
    // Closed so that QSaveFile can replace the same path.
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // old file in place.
    QSaveFile file(path);
    if (!(file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit()))
        return false;
    m_bChanged = true;
    return true;
}

bool AutomationRegistration::Register(const QString& program)
{
    // A relative path or a newline is refused before anything is written. A newline would split
    // the line that the path is substituted into in these line-based files.
    if (!QDir::isAbsolutePath(program) || program.contains(QLatin1Char('\n')))
        return false;
    // Reset on each call, so Changed reports only the writes of this registration.
    m_bChanged = false;
    const QString exec = QuoteArgument(program);
    bool ok = true;
    const QString service = Resource(QStringLiteral("k11setup.service.in"));
    for (const char* name : kBusNames) {
        QString text = service;
        text.replace(QStringLiteral("@NAME@"), QLatin1String(name)).replace(QStringLiteral("@EXEC@"), exec);
        // Because ok comes last in the expression, Write still runs after an earlier failure.
        // Every file is attempted, and ok stays false once any one of them has failed.
        ok = !service.isEmpty()
            && Write(m_dataHome + QStringLiteral("/dbus-1/services/%1.service").arg(QLatin1String(name)),
                text.toUtf8())
            && ok;
    }
    for (const char* file : kInterfaceFiles) {
        QFile source(QStringLiteral(":/k11automation/interfaces/") + QLatin1String(file));
        ok = source.open(QIODevice::ReadOnly)
            && Write(
                m_dataHome + QStringLiteral("/dbus-1/interfaces/") + QLatin1String(file), source.readAll())
            && ok;
    }
    // The package's desktop entry and MIME type, the entry starting this program
    // ('%' starts a field code in desktop entries and is doubled there).
    QString desktop = Resource(QStringLiteral("k11setup.desktop.in"));
    // The doubling applies only to the copy used in the desktop entry; the service files get exec
    // unchanged.
    desktop.replace(QStringLiteral("@EXEC@"), QString(exec).replace(QLatin1Char('%'), QStringLiteral("%%")));
    ok = !desktop.isEmpty()
        && Write(m_dataHome + QLatin1Char('/') + QLatin1String(kDesktopFile), desktop.toUtf8()) && ok;
    const QString mime = Resource(QStringLiteral("k11setup-736.xml"));
    ok = !mime.isEmpty() && Write(m_dataHome + QLatin1Char('/') + QLatin1String(kMimeFile), mime.toUtf8())
        && ok;
    if (m_bChanged)
        RefreshDatabases();
    return ok;
}

bool AutomationRegistration::Unregister()
{
    bool ok = true;
    for (const QString& file : Files()) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            ok = false;
    }
    // The refresh runs even when no file existed, unlike in Register.
    RefreshDatabases();
    return ok;
}

void AutomationRegistration::RefreshDatabases()
{
    // Optional helpers of the desktop; their absence changes nothing here.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // Each tool runs only when it is installed and its folder exists. QProcess::execute blocks
    // until the tool ends, and its exit code is ignored.
    if (!mime.isEmpty() && QFileInfo::exists(m_dataHome + QStringLiteral("/mime/packages")))
        QProcess::execute(mime, { m_dataHome + QStringLiteral("/mime") });
    const QString desktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!desktop.isEmpty() && QFileInfo::exists(m_dataHome + QStringLiteral("/applications")))
        QProcess::execute(desktop, { m_dataHome + QStringLiteral("/applications") });
}
