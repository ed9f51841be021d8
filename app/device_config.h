#pragma once

#include "app/json.h"

#include <QString>
#include <QUrl>

#include <optional>

// One saved terminal. Passwords live in the secure store, never in the JSON.
struct DeviceConfig {
    QString id;
    QString name;
    QString host;
    int port = 80;
    bool https = false;
    QString username = QStringLiteral("admin");
    QString password;
    QString serial;
    QString mac;

    struct Changes {
        std::optional<QString> host;
        std::optional<int> port;
        std::optional<bool> https;
        std::optional<QString> password;
        std::optional<QString> serial;
        std::optional<QString> mac;
    };
    DeviceConfig copyWith(const Changes& changes) const;

    QString baseUrl() const;
    Json toJson() const;
    // Throws std::invalid_argument when "id" or "host" is missing.
    static DeviceConfig fromJson(const Json& json);
    // A fresh id: the current time in microseconds since the epoch.
    static QString newId();

    bool operator==(const DeviceConfig&) const = default;
};
