/*
 * Keeps the saved terminals as one JSON list in preferences and each password in the secret store,
 * joined on load. Every change reloads the whole list with its passwords, edits it by id, updates
 * the secret, then writes the full list back. LastDevice reads or writes one preference and
 * swallows any error.
 */
#include "app/store.h"

#include <stdexcept>

namespace {
const QString kDevices = QStringLiteral("devices_v1");
const QString kLastDevice = QStringLiteral("last_connected_device_id");

QString secretKey(const QString& id) { return QStringLiteral("pw_") + id; }
} // namespace

DeviceStore::DeviceStore(std::shared_ptr<PreferencesStore> prefs,
                         std::shared_ptr<SecretStore> secrets)
    : _prefs(std::move(prefs)), _secrets(std::move(secrets))
{
}

std::vector<DeviceConfig> DeviceStore::_read() const
{
    // A missing key and an empty text both mean that no terminals have been saved yet.
    const QString text = _prefs->text(kDevices).value_or(QString());
    if (text.isEmpty())
        return {};
    const Json json = Json::parse(text.toStdString());
    // Any other JSON shape throws rather than reading as empty, so upsert and remove fail instead
    // of overwriting a damaged list.
    if (!json.is_array())
        throw std::invalid_argument("the saved devices are not a list");
    std::vector<DeviceConfig> devices;
    for (const Json& entry : json)
        devices.push_back(DeviceConfig::fromJson(entry));
    return devices;
}

void DeviceStore::_save(const std::vector<DeviceConfig>& devices)
{
    Json list = Json::array();
    for (const DeviceConfig& d : devices)
        list.push_back(d.toJson());
    _prefs->setValue(kDevices, QString::fromStdString(list.dump()));
}

QCoro::Task<std::vector<DeviceConfig>> DeviceStore::load()
{
    std::vector<DeviceConfig> devices = _read();
    // Passwords are read one terminal at a time; a terminal with no stored secret gets an empty
    // password.
    for (DeviceConfig& d : devices) {
        // Kept as its own statement: g++ 12 loses the value of a co_await nested in a larger
        // expression.
        const std::optional<QString> password = co_await _secrets->read(secretKey(d.id));
        d.password = password.value_or(QString());
    }
    co_return devices;
}

QCoro::Task<> DeviceStore::upsert(DeviceConfig config)
{
    // The list is reloaded from the store, so other saved entries are kept; a matching id is
    // replaced in its position, otherwise the entry is appended.
    std::vector<DeviceConfig> devices = co_await load();
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const DeviceConfig& d) { return d.id == config.id; });
    if (it != devices.end())
        *it = config;
    else
        devices.push_back(config);
    // The secret is written first: if that write throws, the list is not saved.
    co_await _secrets->write(secretKey(config.id), config.password);
    _save(devices);
}

QCoro::Task<> DeviceStore::remove(DeviceConfig config)
{
    std::vector<DeviceConfig> devices = co_await load();
    // Drops every entry with this id; an unknown id still clears its secret and rewrites the list.
    std::erase_if(devices, [&](const DeviceConfig& d) { return d.id == config.id; });
    co_await _secrets->remove(secretKey(config.id));
    _save(devices);
}

namespace LastDevice {

QCoro::Task<std::optional<QString>> get(std::shared_ptr<PreferencesStore> prefs)
{
    try {
        // The read stays inside the try so that a failing store gives nullopt.
        co_return prefs->text(kLastDevice);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> set(std::shared_ptr<PreferencesStore> prefs, QString id)
{
    try {
        // A failed write is dropped silently; the caller cannot tell it happened.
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
