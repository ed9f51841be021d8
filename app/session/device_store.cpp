/*
 * Keeps the saved terminal list as one JSON text under a preferences key, and each password
 * separately in the secret store under a key built from the terminal id. Every list change goes
 * through _edit, which parses the current list, applies the edit and writes it back in one
 * preferences update. _place keeps names unique, ignoring case and surrounding spaces. Password
 * writes follow the list change and clear the terminal's refused logins when its login changed.
 * LastDevice remembers the terminal last chosen and swallows failures.
 */
#include "app/session/device_store.h"

#include "app/isapi/rejected_logins.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {
const QString kDevices = QStringLiteral("devices_v1");
const QString kLastDevice = QStringLiteral("last_connected_device_id");

QString secretKey(const QString& id) { return QStringLiteral("pw_") + id; }

std::vector<DeviceConfig> parseDevices(const std::optional<QVariant>& stored)
{
    // A missing or empty value is an empty list. Text that parses but is not an array throws
    // std::invalid_argument.
    const QString text = stored ? stored->toString() : QString();
    if (text.isEmpty())
        return {};
    const Json json = Json::parse(text.toStdString());
    if (!json.is_array())
        throw std::invalid_argument("the saved devices are not a list");
    std::vector<DeviceConfig> devices;
    for (const Json& entry : json)
        devices.push_back(DeviceConfig::fromJson(entry));
    return devices;
}

} // namespace

bool sameDeviceName(const QString& a, const QString& b)
{
    // Example: " Gate A " and "gate a" count as the same name.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::vector<DeviceConfig> devicesNamed(const std::vector<DeviceConfig>& devices,
                                       const QString& nameOrId)
{
    // An exact id match wins and returns that entry alone; otherwise every entry with a matching
    // name is returned, which may be several or none.
    std::vector<DeviceConfig> named;
    for (const DeviceConfig& d : devices)
        if (d.id == nameOrId)
            return {d};
    for (const DeviceConfig& d : devices)
        if (sameDeviceName(d.name, nameOrId))
            named.push_back(d);
    return named;
}

DeviceNameTaken::DeviceNameTaken(const QString& name, const QString& holderId)
    : VantiroError(QStringLiteral("A terminal named \"") + name.trimmed() +
                   QStringLiteral("\" is already saved (id ") + holderId +
                   QStringLiteral("); choose another name."))
{
}

DeviceStore::DeviceStore(std::shared_ptr<PreferencesStore> prefs,
                         std::shared_ptr<SecretStore> secrets)
    : _prefs(std::move(prefs)), _secrets(std::move(secrets))
{
}

QCoro::Task<std::vector<DeviceConfig>> DeviceStore::load()
{
    std::vector<DeviceConfig> devices = parseDevices(_prefs->value(kDevices));
    for (DeviceConfig& d : devices) {
        // Kept as its own statement: g++ 12 loses the value of a co_await nested in a larger
        // expression.
        const std::optional<QString> password = co_await _secrets->read(secretKey(d.id));
        // A terminal with no stored secret gets an empty password, which DeviceSession::select
        // treats as missing.
        d.password = password.value_or(QString());
    }
    co_return devices;
}

void DeviceStore::_edit(const Edit& edit)
{
    _prefs->update(kDevices, [&](const std::optional<QVariant>& current) {
        // The list is parsed inside the update, so the edit applies to what is stored at that
        // moment.
        std::vector<DeviceConfig> devices = parseDevices(current);
        edit(devices);
        Json list = Json::array();
        for (const DeviceConfig& d : devices)
            list.push_back(d.toJson());
        return std::optional<QVariant>(QString::fromStdString(list.dump()));
    });
}

std::optional<DeviceConfig> DeviceStore::_place(std::vector<DeviceConfig>& devices,
                                                const DeviceConfig& config)
{
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const DeviceConfig& d) { return d.id == config.id; });
    // Only a new or changed name is checked, so that an entry of a list saved before names
    // were unique can still learn its terminal's identity or new address.
    if (it == devices.end() || !sameDeviceName(it->name, config.name))
        for (const DeviceConfig& d : devices)
            if (d.id != config.id && sameDeviceName(d.name, config.name))
                throw DeviceNameTaken(config.name, d.id);
    if (it == devices.end()) {
        devices.push_back(config);
        return std::nullopt;
    }
    // Returns the replaced entry, or nullopt for a new one; upsert uses it to tell whether the
    // login changed.
    return std::exchange(*it, config);
}

QCoro::Task<> DeviceStore::_savePassword(const DeviceConfig& config,
                                         const std::optional<QString>& oldPassword,
                                         const std::optional<DeviceConfig>& before)
{
    co_await _secrets->write(secretKey(config.id), config.password);
    // Refused logins are forgotten only for an existing entry whose username or password changed,
    // and only under its previous username.
    if (before && (before->username != config.username ||
                   oldPassword.value_or(QString()) != config.password))
        RejectedLogins(_prefs).forget(config.id, before->username);
}

QCoro::Task<> DeviceStore::upsert(DeviceConfig config)
{
    // Read before the list changes, so the old password can be compared afterwards.
    const std::optional<QString> oldPassword = co_await _secrets->read(secretKey(config.id));
    std::optional<DeviceConfig> before;
    _edit([&](std::vector<DeviceConfig>& devices) { before = _place(devices, config); });
    co_await _savePassword(config, oldPassword, before);
}

QCoro::Task<DeviceConfig> DeviceStore::add(DeviceConfig config)
{
    _edit([&](std::vector<DeviceConfig>& devices) {
        const auto taken = [&](const QString& id) {
            return std::any_of(devices.begin(), devices.end(),
                               [&](const DeviceConfig& d) { return d.id == id; });
        };
        // Ids are bumped numerically until free: a taken "12" becomes "13". A non-numeric id
        // converts to 0 and becomes "1".
        while (taken(config.id))
            config.id = QString::number(config.id.toLongLong() + 1);
        _place(devices, config);
    });
    // A new entry has no earlier login, so its password is saved without clearing refused logins.
    co_await _savePassword(config, std::nullopt, std::nullopt);
    co_return config;
}

QCoro::Task<> DeviceStore::remove(DeviceConfig config)
{
    _edit([&](std::vector<DeviceConfig>& devices) {
        std::erase_if(devices, [&](const DeviceConfig& d) { return d.id == config.id; });
    });
    co_await _secrets->remove(secretKey(config.id));
    RejectedLogins(_prefs).forget(config.id);
}

namespace LastDevice {

QCoro::Task<std::optional<QString>> get(std::shared_ptr<PreferencesStore> prefs)
{
    try {
        // A failure to read counts as no remembered terminal.
        co_return prefs->text(kLastDevice);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> set(std::shared_ptr<PreferencesStore> prefs, QString id)
{
    try {
        prefs->setValue(kLastDevice, id);
    } catch (const std::exception&) {
    }
    co_return;
}

QCoro::Task<> clear(std::shared_ptr<PreferencesStore> prefs)
{
    try {
        prefs->remove(kLastDevice);
    } catch (const std::exception&) {
    }
    co_return;
}

} // namespace LastDevice
