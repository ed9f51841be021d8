#pragma once

#include "app/platform/preferences_store.h"
#include "app/shifts/shift.h"

#include <QLockFile>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// One terminal's shift document, kept as JSON text in the preferences store. The app and any
// number of CLI runs share that store: a change is a read-modify-write under a lock file in the
// shared folder, and the folder is where other processes' changes show.
class LocalShiftRepository {
public:
    // Without a store, the process-wide preferences of AppServices. Without a folder, the store
    // is private to this process (tests): no lock, nothing to watch.
    explicit LocalShiftRepository(std::shared_ptr<PreferencesStore> prefs = nullptr,
                                  QString sharedFolder = QString());

    // Nothing when the value is absent, empty or unreadable; raises only when the store itself
    // cannot be read.
    QCoro::Task<std::optional<ShiftData>> load(QString deviceId) const;
    // Failures of the store reach the caller.
    QCoro::Task<> save(QString deviceId, ShiftData data) const;

    // The synchronous forms, for use while the lock is held (nothing else may run meanwhile).
    std::optional<ShiftData> read(const QString& deviceId) const;
    void write(const QString& deviceId, const ShiftData& data) const;

    // Held until destroyed; none for a private store. Raises ShiftException when another
    // process holds it for longer than any change takes.
    std::unique_ptr<QLockFile> lock() const;

    const QString& sharedFolder() const { return _folder; }
    // The folder beside the user's preferences that every process of this user shares.
    static QString userFolder();

private:
    // The preferences key of one terminal's shifts.
    static QString _key(const QString& deviceId);
    PreferencesStore& _prefs() const;

    std::shared_ptr<PreferencesStore> _store;
    QString _folder;
};
