#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

// The operator's persisted choices: texts, integers and text lists by key. Passwords never go here.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    // None when the key is absent. Throws when the store cannot be read.
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    // Throws when the store cannot be written.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // What to store under a key, given what is stored there now: none removes the key. It may
    // throw to leave the store as it is.
    using Change = std::function<std::optional<QVariant>(const std::optional<QVariant>& current)>;
    // The app and any number of command-line runs share the store, so a value built from an
    // earlier read would undo what another process wrote in between. This reads the value
    // stored now and writes `change` of it while no other process can do the same.
    virtual void update(const QString& key, const Change& change);

    std::optional<QString> text(const QString& key) const;
};

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's preferences (registry on Windows, an ini file elsewhere), via QSettings. A
// key changed through update() moves to a file of its own in folder() (SharedValue) and is
// read and written there from then on; until then it is read from the settings, where earlier
// versions kept it.
class SettingsPreferences final : public PreferencesStore {
public:
    SettingsPreferences();
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void update(const QString& key, const Change& change) override;

    // The folder of this user that every program of theirs shares, beside the settings file.
    static QString folder();

private:
    std::optional<QVariant> _settingsValue(const QString& key) const;
    void _write(const QString& key, const std::optional<QVariant>& value);

    mutable QSettings _settings;
};

// For tests: a map, with switches that make reads or writes fail.
class MemoryPreferences final : public PreferencesStore {
public:
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    bool failReads = false;
    bool failWrites = false;
    std::map<QString, QVariant> values;
};
