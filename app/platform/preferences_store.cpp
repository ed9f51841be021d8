/*
 * Keeps each preference in one of two places: the QSettings store, or a SharedValue file of its
 * own under the shared folder. Reads and plain writes use the shared file when it exists and the
 * settings otherwise. update() always writes to the shared file, so the first update moves the key
 * there for good. MemoryPreferences is a map for tests that can be switched to fail.
 */
#include "app/platform/preferences_store.h"

#include "app/platform/shared_value.h"

#include <QStandardPaths>

namespace {

QString sharedFolder()
{
    return SettingsPreferences::folder() + QStringLiteral("/shared");
}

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
    // The base version takes no lock between the read and the write; when change returns none, the
    // key is removed.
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

QString SettingsPreferences::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vantiro");
}

std::optional<QVariant> SettingsPreferences::value(const QString& key) const
{
    // A shared file that holds no value means the key was removed; read() then returns none, and
    // the settings are not consulted.
    if (const SharedValue shared(sharedFolder(), key); shared.exists())
        return shared.read();
    return _settingsValue(key);
}

std::optional<QVariant> SettingsPreferences::_settingsValue(const QString& key) const
{
    // sync() comes first, so a value that another process wrote since the last read is seen.
    _settings.sync();
    if (_settings.status() == QSettings::FormatError)
        throw PreferencesError("the preferences file is damaged");
    if (!_settings.contains(key))
        return std::nullopt;
    return _settings.value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    _write(key, value);
}

void SettingsPreferences::remove(const QString& key)
{
    _write(key, std::nullopt);
}

void SettingsPreferences::_write(const QString& key, const std::optional<QVariant>& value)
{
    if (const SharedValue shared(sharedFolder(), key); shared.exists()) {
        // The lock keeps this write from landing between the read and the write of another
        // process's update().
        const auto lock = shared.lock();
        shared.write(value);
        return;
    }
    if (value)
        _settings.setValue(key, *value);
    else
        _settings.remove(key);
    _settings.sync();
    if (_settings.status() != QSettings::NoError)
        throw PreferencesError("the preferences could not be written");
}

void SettingsPreferences::update(const QString& key, const Change& change)
{
    // The lock is taken before the read, so no other process can change the value in between. If
    // change throws, nothing is written, and the lock is released when it goes out of scope.
    const SharedValue shared(sharedFolder(), key);
    const auto lock = shared.lock();
    // The first change of a key takes over what an earlier version kept in the settings; the
    // copy left there is read no more, and an earlier version still finds it.
    const std::optional<QVariant> current = shared.exists() ? shared.read() : _settingsValue(key);
    shared.write(change(current));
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
