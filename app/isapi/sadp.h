#pragma once

#include "app/isapi/device_locator.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// The terminals' multicast discovery: a probe sent to a group, answered by every terminal that
// hears it with an XML description of itself.
namespace Sadp {

inline const QHostAddress group{QStringLiteral("239.255.255.250")};
constexpr quint16 port = 37020;
// Access terminals' answers exceed 1.5 KB and arrive IP-fragmented; the reassembled datagram
// must fit whole.
constexpr qint64 datagramLimit = 64 * 1024;

// The probe, with a fresh identifier.
QByteArray probe();
// A terminal's answer; none when it names no address (the encrypted minimal answers of newer
// firmware, and our own probe echoed by the group). HTTPS is not known from it.
std::optional<DiscoveredDevice> parse(const QByteArray& datagram);

} // namespace Sadp
