#pragma once

#include "app/errors.h"
#include "app/device_config.h"
#include "app/platform/preferences_store.h"
#include "app/platform/secret_store.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Terminal names are what operators and scripts choose terminals by (`--device "Front door"`),
// so no two saved terminals may share one; case and surrounding blanks do not make a name new.
bool sameDeviceName(const QString& a, const QString& b);
// The saved entries `nameOrId` names: the one with that id, else every one with that name. More
// than one comes back only from a list saved before names were unique.
std::vector<DeviceConfig> devicesNamed(const std::vector<DeviceConfig>& devices,
                                       const QString& nameOrId);

class DeviceNameTaken : public VantiroError {
public:
    DeviceNameTaken(const QString& name, const QString& holderId);
};

// The saved terminals: the list (without passwords) as one JSON text under "devices_v1", each
// password in the secure store under "pw_" + id. The app and command-line runs save at the same
// time, so each change is a locked read-modify-write of the list stored now.
class DeviceStore {
public:
    DeviceStore(std::shared_ptr<PreferencesStore> prefs, std::shared_ptr<SecretStore> secrets);

    QCoro::Task<std::vector<DeviceConfig>> load();
    // Throws DeviceNameTaken when another saved terminal has the name. A new password or user
    // clears what the terminal refused before.
    QCoro::Task<> upsert(DeviceConfig config);
    // Saves a new entry. Ids come from the clock, so two programs adding at the same moment can
    // make the same one; an id already taken moves on to the next free one rather than overwrite
    // the other entry. Returns the entry as saved.
    QCoro::Task<DeviceConfig> add(DeviceConfig config);
    QCoro::Task<> remove(DeviceConfig config);

    // False when the platform has no secure store (passwords last for this run only).
    bool persistentSecrets() const { return _secrets->persistent(); }
    const std::shared_ptr<PreferencesStore>& prefs() const { return _prefs; }

private:
    using Edit = std::function<void(std::vector<DeviceConfig>& devices)>;
    void _edit(const Edit& edit);
    // Puts `config` into the list: the entry with its id is replaced, else it is appended. Throws
    // DeviceNameTaken; returns the entry it replaced.
    static std::optional<DeviceConfig> _place(std::vector<DeviceConfig>& devices,
                                              const DeviceConfig& config);
    QCoro::Task<> _savePassword(const DeviceConfig& config, const std::optional<QString>& oldPassword,
                                const std::optional<DeviceConfig>& before);

    std::shared_ptr<PreferencesStore> _prefs;
    std::shared_ptr<SecretStore> _secrets;
};

// The id of the terminal the operator connected to last. Never fails: errors count as absent.
namespace LastDevice {
QCoro::Task<std::optional<QString>> get(std::shared_ptr<PreferencesStore> prefs);
QCoro::Task<> set(std::shared_ptr<PreferencesStore> prefs, QString id);
QCoro::Task<> clear(std::shared_ptr<PreferencesStore> prefs);
} // namespace LastDevice
