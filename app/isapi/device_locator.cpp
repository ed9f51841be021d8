/*
 * Recognises a found terminal as a saved one by serial and MAC, both compared after normalising.
 * It also builds the configs that take up a terminal's reported identity or its new address. A
 * serial may match when a long serial ends in a short one, while a MAC must match exactly once
 * normalised.
 */
#include "app/isapi/device_locator.h"

namespace {

// Keeps ASCII letters and digits only, lower-cased. "AA:BB-cc" becomes "aabbcc", so separators and
// case never decide a match.
QString norm(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out += c.toLower();
    }
    return out;
}

} // namespace

namespace DeviceLocator {

bool sameSerial(const QString& a, const QString& b)
{
    const QString x = norm(a), y = norm(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (x == y)
        return true;
    // A tail match needs at least 8 normalised characters on both sides. "XY0123456789" matches
    // "0123456789", but "A1234567" and "1234567" do not.
    return x.size() >= 8 && y.size() >= 8 && (x.endsWith(y) || y.endsWith(x));
}

bool sameMac(const QString& a, const QString& b)
{
    const QString x = norm(a);
    return !x.isEmpty() && x == norm(b);
}

bool sameDevice(const DeviceConfig& config, const DiscoveredDevice& found)
{
    // A clone answers with the serial it copied, but not with the MAC of the terminal's own
    // network card: where the entry knows both, both must match.
    if (!norm(config.serial).isEmpty() && !norm(config.mac).isEmpty())
        return sameSerial(config.serial, found.serial) && sameMac(config.mac, found.mac);
    // With only one of the two known, a match on either is enough.
    return sameSerial(config.serial, found.serial) || sameMac(config.mac, found.mac);
}

DeviceConfig withIdentity(const DeviceConfig& config, const DeviceInfo& info)
{
    const QString serial = info.serial.isEmpty() ? config.serial : info.serial;
    const QString mac = info.mac.isEmpty() ? config.mac : info.mac;
    // Returns the config unchanged when nothing new was reported.
    if (serial == config.serial && mac == config.mac)
        return config;
    return config.copyWith({.serial = serial, .mac = mac});
}

DeviceConfig movedTo(const DeviceConfig& config, const DiscoveredDevice& found)
{
    return config.copyWith({.host = found.host,
                            .port = found.port,
                            .https = found.https,
                            .serial = config.serial.isEmpty() ? found.serial : config.serial,
                            .mac = config.mac.isEmpty() ? found.mac : config.mac});
}

} // namespace DeviceLocator
