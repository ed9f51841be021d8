#include "app/platform/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// Long enough for any honest update; a lock held longer belongs to a program that hangs.
constexpr int lockWaitMs = 10000;

} // namespace

std::optional<QString> PreferencesStore::text(const QString& key) const
{
    auto v = value(key);
    if (!v)
        return std::nullopt;
    return v->toString();
}

void PreferencesStore::update(const QString& key, const Change& change)
{
    std::optional<QVariant> next = change(value(key));
    if (next)
        setValue(key, *next);
    else
        remove(key);
}

SettingsPreferences::SettingsPreferences()
    : _settings(QSettings::UserScope, QStringLiteral("Vantiro"), QStringLiteral("Vantiro Manager"))
{
}

std::optional<QVariant> SettingsPreferences::value(const QString& key) const
{
    _settings.sync();
    if (_settings.status() == QSettings::FormatError)
        throw PreferencesError("the preferences file is damaged");
    if (!_settings.contains(key))
        return std::nullopt;
    return _settings.value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    _settings.setValue(key, value);
    _settings.sync();
    if (_settings.status() != QSettings::NoError)
        throw PreferencesError("the preferences could not be written");
}

void SettingsPreferences::remove(const QString& key)
{
    _settings.remove(key);
    _settings.sync();
    if (_settings.status() != QSettings::NoError)
        throw PreferencesError("the preferences could not be written");
}

std::optional<QVariant> MemoryPreferences::value(const QString& key) const
{
    if (failReads)
        throw PreferencesError("reads fail");
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void MemoryPreferences::setValue(const QString& key, const QVariant& value)
{
    if (failWrites)
        throw PreferencesError("writes fail");
    values[key] = value;
}

void MemoryPreferences::remove(const QString& key)
{
    if (failWrites)
        throw PreferencesError("writes fail");
    values.erase(key);
}

void SettingsPreferences::update(const QString& key, const Change& change)
{
    // A lock file of our own beside the settings file: QSettings locks only while it writes,
    // not across our read and write, and it uses the name "<file>.lock" for that itself.
    const QString file = _settings.fileName();
    QDir().mkpath(QFileInfo(file).absolutePath()); // before the first value is ever stored
    QLockFile lock(file + QStringLiteral(".update.lock"));
    if (!lock.tryLock(lockWaitMs))
        throw PreferencesError(lock.error() == QLockFile::LockFailedError
                                   ? "the preferences are being changed by another program"
                                   : "the preferences could not be written");
    PreferencesStore::update(key, change); // value() re-reads the file, so this sees what is stored now
}
