#pragma once

#include "app/platform/preferences_store.h"
#include "app/shifts/shift.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// One terminal's shift document, kept as JSON text in the preferences store.
class LocalShiftRepository {
public:
    // Without a store, the process-wide preferences of AppServices.
    explicit LocalShiftRepository(std::shared_ptr<PreferencesStore> prefs = nullptr);

    // Nothing when the value is absent, empty or unreadable; raises only when the store itself
    // cannot be read.
    QCoro::Task<std::optional<ShiftData>> load(QString deviceId) const;
    // Failures of the store reach the caller.
    QCoro::Task<> save(QString deviceId, ShiftData data) const;

    static QString _key(const QString& deviceId);

private:
    PreferencesStore& _prefs() const;

    std::shared_ptr<PreferencesStore> _store;
};
