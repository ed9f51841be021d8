/*
 * Builds, copies and serialises saved terminal entries. fromJson reads loosely: absent or null
 * fields fall back to defaults, and fields of the wrong type become their JSON text. toJson writes
 * the id, name, address and identity fields but not the password.
 */
#include "app/device_config.h"

#include "app/platform/time_id.h"

#include <cmath>
#include <stdexcept>

namespace {

// Missing or null gives the fallback, a string gives its text, and any other value its JSON form:
// 42 becomes "42".
QString textOr(const Json& json, const char* key, const QString& fallback)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return qstr(it->get<std::string>());
    return qstr(it->dump());
}

} // namespace

// Only fields set in the changes are replaced; the id, name and username are always kept.
DeviceConfig DeviceConfig::copyWith(const Changes& c) const
{
    DeviceConfig copy = *this;
    if (c.host) copy.host = *c.host;
    if (c.port) copy.port = *c.port;
    if (c.https) copy.https = *c.https;
    if (c.password) copy.password = *c.password;
    if (c.serial) copy.serial = *c.serial;
    if (c.mac) copy.mac = *c.mac;
    return copy;
}

QString DeviceConfig::baseUrl() const
{
    const QString scheme = https ? QStringLiteral("https") : QStringLiteral("http");
    const int defaultPort = https ? 443 : 80;
    QString url = scheme + QStringLiteral("://") + host;
    if (port != defaultPort)
        url += QLatin1Char(':') + QString::number(port);
    return url;
}

Json DeviceConfig::toJson() const
{
    Json json = Json::object();
    json["id"] = sstr(id);
    json["name"] = sstr(name);
    json["host"] = sstr(host);
    json["port"] = port;
    json["https"] = https;
    json["username"] = sstr(username);
    json["serial"] = sstr(serial);
    json["mac"] = sstr(mac);
    return json;
}

DeviceConfig DeviceConfig::fromJson(const Json& json)
{
    // An id and a host are required; without them the entry is refused with an exception.
    if (!json.is_object() || !json.contains("id") || !json.contains("host"))
        throw std::invalid_argument("a saved device needs an id and a host");
    DeviceConfig c;
    c.id = textOr(json, "id", {});
    c.host = textOr(json, "host", {});
    // The name falls back to the host.
    c.name = textOr(json, "name", c.host);
    // A number is truncated (80.9 becomes 80); a non-number leaves the default port unchanged.
    if (auto it = json.find("port"); it != json.end() && it->is_number())
        c.port = static_cast<int>(std::trunc(it->get<double>()));
    if (auto it = json.find("https"); it != json.end() && it->is_boolean())
        c.https = it->get<bool>();
    c.username = textOr(json, "username", QStringLiteral("admin"));
    c.serial = textOr(json, "serial", {});
    c.mac = textOr(json, "mac", {});
    return c;
}

QString DeviceConfig::newId()
{
    return timeId();
}
