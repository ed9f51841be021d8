#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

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

    std::optional<QString> text(const QString& key) const;
};

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's preferences (registry on Windows, an ini file elsewhere), via QSettings.
class SettingsPreferences final : public PreferencesStore {
public:
    SettingsPreferences();
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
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
