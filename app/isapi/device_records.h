/*
 * Plain records of a terminal's identity, its system status and its storage capacity. Each
 * capacity item computes the share of its maximum in use, which fraction keeps between 0 and 1.
 */
#pragma once

#include <QString>

#include <algorithm>
#include <optional>

// Identity of a terminal; "" where the terminal did not report a field.
struct DeviceInfo {
    QString model;
    QString serial;
    QString firmware;
    QString mac;
    QString deviceType;
    QString hardwareVersion;
    QString firmwareReleasedDate;

    bool operator==(const DeviceInfo&) const = default;
};

struct SystemStatus {
    std::optional<qint64> uptime;
    std::optional<double> cpu;
    std::optional<double> memory;
};

struct CapacityItem {
    qint64 used = 0;
    std::optional<qint64> max;

    std::optional<double> fraction() const
    {
        // There is no fraction without a positive maximum. Used 25 of 100 gives 0.25, and used 150
        // of 100 is clamped to 1.0.
        if (!max || *max <= 0)
            return std::nullopt;
        return std::clamp(double(used) / double(*max), 0.0, 1.0);
    }
};

struct DeviceCapacity {
    std::optional<CapacityItem> users;
    std::optional<CapacityItem> faces;
    std::optional<CapacityItem> cards;
    std::optional<CapacityItem> fingerprints;
    std::optional<CapacityItem> events;
};
