#pragma once

#include <QLockFile>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// One preference that several programs change at once (the saved terminals, refused logins,
// shifts), kept in a file of its own and read whole from disk on every read. QSettings decides
// whether to read its file again by the file's size and time, so within one tick of the clock
// it can hand out a copy that another program has since changed, and a change built on that
// copy then writes over the other program's one. A removed value stays as a file that says so,
// so that the copy an earlier version left in the settings file never comes back.
class SharedValue {
public:
    SharedValue(const QString& folder, const QString& key);

    // Whether the value has moved here from the settings file.
    bool exists() const;
    // None when the value was removed. Throws PreferencesError when the file cannot be read.
    std::optional<QVariant> read() const;
    // Replaces the file whole, so that a reader sees the old value or the new one, never a mix.
    // Throws PreferencesError.
    void write(const std::optional<QVariant>& value) const;
    // Held until destroyed, by whichever program changes the value. Throws PreferencesError.
    std::unique_ptr<QLockFile> lock() const;

private:
    QString _path;
};
