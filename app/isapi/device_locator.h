#pragma once

#include "app/isapi/device_records.h"
#include "app/device_config.h"

// One terminal found on the network.
struct DiscoveredDevice {
    QString host;
    int port = 80;
    bool https = false;
    QString model;
    QString serial;
    QString mac;
};

// The rules by which a found terminal is recognised as a saved one, and how a saved entry
// follows a terminal's identity and address.
namespace DeviceLocator {

// Terminals may report a long serial whose tail is the short one printed on the label.
bool sameSerial(const QString& a, const QString& b);
// `a` is the saved MAC; an unknown saved MAC never matches.
bool sameMac(const QString& a, const QString& b);
// The serial or the MAC matches; where the entry knows both, both must.
bool sameDevice(const DeviceConfig& config, const DiscoveredDevice& found);
// The config with the reported serial and MAC; empty reported values keep the saved ones.
DeviceConfig withIdentity(const DeviceConfig& config, const DeviceInfo& info);
// The config at the found address; serial and MAC are filled only where the entry had none.
DeviceConfig movedTo(const DeviceConfig& config, const DiscoveredDevice& found);

} // namespace DeviceLocator
