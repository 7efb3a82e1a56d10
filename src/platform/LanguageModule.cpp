/*
 * Loads a language bundle and serves its texts and pictures. Load turns a stored name into an
 * ".rcc" file name and looks it up in the program directory, ignoring case. It then registers the
 * file with QResource under a root unique to this object. It requires strings.txt and also parses
 * menus, toolbars and accelerators when those files are present. Lookups build ":root/relative"
 * paths, which stay valid only until Unload, and the destructor calls Unload.
 */
#include "platform/LanguageModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

LanguageModule::LanguageModule()
    : m_root(QStringLiteral("/k11lang/%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

LanguageModule::~LanguageModule()
{
    Unload();
}

std::string LanguageModule::ModuleFileName(std::string_view storedName)
{
    std::string name(storedName);
    // rfind cuts only the last extension: "a.b.dll" becomes "a.b.rcc". The dot > 0 test keeps ".x"
    // whole, giving ".x.rcc".
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".rcc";
}

std::string LanguageModule::FindFile(const std::string& dir, const std::string& name)
{
    QDir d(QString::fromStdString(dir));
    QString wanted = QString::fromStdString(name);
    // The exact name is tried before any directory scan. Otherwise the first entry in entryList
    // order that matches without case is used, with its on-disk spelling.
    if (QFileInfo(d, wanted).isFile())
        return name;
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return e.toStdString();
    return {};
}

bool LanguageModule::Load(const std::string& programDir, std::string_view storedName)
{
    // Unloading first means a failed Load leaves no module loaded.
    Unload();
    std::string fileName = ModuleFileName(storedName);
    // m_path is set before the name checks, so even a rejected name yields a path the caller can
    // show.
    m_path = programDir + fileName;
    // A module always lies in the program directory.
    if (storedName.empty() || storedName.find_first_of("/\\") != std::string_view::npos)
        return false;
    std::string found = FindFile(programDir, fileName);
    if (found.empty())
        return false;
    m_path = programDir + found;
    m_file = QString::fromStdString(m_path);
    if (!QResource::registerResource(m_file, m_root))
        return false;
    // This is set before reading so the Unload below unregisters the bundle.
    m_loaded = true;

    // Malformed lines are skipped; a module without its title is caught by the caller.
    std::string text;
    if (!ReadText(QStringLiteral("strings.txt"), text)) {
        Unload();
        return false;
    }
    ParseStringTable(text, m_strings);
    // Menus, toolbars and accelerators are optional; a module for tools may lack them.
    if (ReadText(QStringLiteral("menus.txt"), text))
        ParseMenus(text, m_menus);
    if (ReadText(QStringLiteral("toolbars.txt"), text))
        ParseToolbars(text, m_toolbars);
    if (ReadText(QStringLiteral("accelerators.txt"), text))
        ParseAccelerators(text, m_accelerators);
    return true;
}

bool LanguageModule::IsLoadedFrom(const std::string& programDir, std::string_view storedName) const
{
    if (!m_loaded || storedName.empty() || storedName.find_first_of("/\\") != std::string_view::npos)
        return false;
    const std::string found = FindFile(programDir, ModuleFileName(storedName));
    // Comparing full paths means another directory, or a different file matched without case, does
    // not count.
    return !found.empty() && programDir + found == m_path;
}

void LanguageModule::Unload()
{
    if (m_loaded)
        QResource::unregisterResource(m_file, m_root);
    m_loaded = false;
    m_file.clear();
    m_strings.Clear();
    m_menus.clear();
    m_toolbars.clear();
    m_accelerators.clear();
}

void LanguageModule::FillStrings(StringTable& table) const
{
    // Clearing first means ids the module lacks do not keep their old texts.
    table.Clear();
    for (const auto& [id, text] : m_strings.Texts())
        table.Set(id, text);
}

QString LanguageModule::ResourcePath(const QString& relative) const
{
    // The leading ':' makes Qt look the path up among registered resources.
    return QLatin1Char(':') + m_root + QLatin1Char('/') + relative;
}

QString LanguageModule::Existing(const QString& relative) const
{
    if (!m_loaded)
        return {};
    QString path = ResourcePath(relative);
    return QFile::exists(path) ? path : QString();
}

QString LanguageModule::BitmapPath(unsigned id) const
{
    return Existing(QStringLiteral("images/bmp_%1.png").arg(id));
}

QString LanguageModule::ButtonPath(unsigned command) const
{
    return Existing(QStringLiteral("images/cmd_%1.png").arg(command));
}

QString LanguageModule::IconPath(unsigned id) const
{
    return Existing(QStringLiteral("images/icon_%1.png").arg(id));
}

bool LanguageModule::ReadText(const QString& relative, std::string& text) const
{
    QFile f(ResourcePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads the raw bytes with no encoding conversion.
    text = f.readAll().toStdString();
    return true;
}
