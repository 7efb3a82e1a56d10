/*
 * Reads and writes settings as section/key entries in one QSettings store, converting between
 * UTF-8 string views and QString. Reads fall back to the caller's default when a key is missing or
 * an integer does not parse. Writes first compare the stored text through Holds and skip setValue
 * on a match. Sync and DeleteTree report the store's status after flushing.
 */
#include "platform/SettingsProfile.h"

#include <QStringList>

namespace {

// Joins section and key with '/', which QSettings treats as a group separator: section "A" and key
// "b" give "A/b".
QString Key(std::string_view section, std::string_view key)
{
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + '/'
        + QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

SettingsProfile::SettingsProfile(const std::string& settingsKey, const std::string& profileName)
    : m_settings(
        std::make_unique<QSettings>(QString::fromStdString(settingsKey), QString::fromStdString(profileName)))
{
}

int SettingsProfile::GetInt(std::string_view section, std::string_view key, int def) const
{
    QVariant v = m_settings->value(Key(section, key));
    if (!v.isValid())
        return def;
    bool ok = false;
    // Whitespace around the text is dropped before parsing, so " 5 " gives 5, while "5x" fails and
    // def is returned.
    int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

std::string SettingsProfile::GetString(
    std::string_view section, std::string_view key, std::string_view def) const
{
    QVariant v = m_settings->value(Key(section, key));
    if (!v.isValid())
        return std::string(def);
    // An unquoted text with commas, edited by hand, reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(',').toStdString();
    return v.toString().toStdString();
}

bool SettingsProfile::Holds(const QString& key, const QString& text) const
{
    const QVariant v = m_settings->value(key);
    // A list value never counts as holding the text, so writing over one always calls setValue and
    // replaces it with the plain string.
    return v.isValid() && v.typeId() != QMetaType::QStringList && v.toString() == text;
}

// QSettings rewrites (and syncs to disk) its file for every value set, even
// an equal one: a value that does not change is not set.
bool SettingsProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    const QString name = Key(section, key);
    if (!Holds(name, QString::number(value)))
        m_settings->setValue(name, value);
    // The result says whether the store is writable, not whether the value has reached disk; Sync
    // is what reports the flush.
    return m_settings->isWritable();
}

bool SettingsProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const QString name = Key(section, key);
    const QString text = Text(value);
    if (!Holds(name, text))
        m_settings->setValue(name, text);
    return m_settings->isWritable();
}

bool SettingsProfile::Contains(std::string_view section, std::string_view key) const
{
    return m_settings->contains(Key(section, key));
}

bool SettingsProfile::DeleteTree()
{
    m_settings->clear();
    return Sync();
}

bool SettingsProfile::Sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

std::string SettingsProfile::FileName() const
{
    return m_settings->fileName().toStdString();
}
