#pragma once

#include "app/models.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

// The saved terminals: the list (without passwords) as one JSON text under "devices_v1", each
// password in the secure store under "pw_" + id.
class DeviceStore {
public:
    DeviceStore(std::shared_ptr<PreferencesStore> prefs, std::shared_ptr<SecretStore> secrets);

    QCoro::Task<std::vector<DeviceConfig>> load();
    QCoro::Task<> upsert(DeviceConfig config);
    QCoro::Task<> remove(DeviceConfig config);

    // False when the platform has no secure store (passwords last for this run only).
    bool persistentSecrets() const { return _secrets->persistent(); }
    const std::shared_ptr<PreferencesStore>& prefs() const { return _prefs; }

private:
    std::vector<DeviceConfig> _read() const;
    void _save(const std::vector<DeviceConfig>& devices);

    std::shared_ptr<PreferencesStore> _prefs;
    std::shared_ptr<SecretStore> _secrets;
};

// The id of the terminal the operator connected to last. Never fails: errors count as absent.
namespace LastDevice {
QCoro::Task<std::optional<QString>> get(std::shared_ptr<PreferencesStore> prefs);
QCoro::Task<> set(std::shared_ptr<PreferencesStore> prefs, QString id);
QCoro::Task<> clear(std::shared_ptr<PreferencesStore> prefs);
} // namespace LastDevice
