/*
 * Builds the multicast probe, with a hex identifier from the current time, and turns an XML answer
 * into a DiscoveredDevice, read element by element.
 */
#include "app/isapi/sadp.h"

#include "app/isapi/answer_checks.h"

#include <QDateTime>

namespace Sadp {

QByteArray probe()
{
    // The milliseconds are scaled to microseconds, then written in hex for the Uuid.
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Probe><Uuid>" +
           QByteArray::number(micros, 16) + "</Uuid><Types>inquiry</Types></Probe>";
}

std::optional<DiscoveredDevice> parse(const QByteArray& datagram)
{
    const QString text = QString::fromUtf8(datagram);
    DiscoveredDevice device;
    device.host = xmlElementText(text, QStringLiteral("IPv4Address"));
    if (device.host.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int port = xmlElementText(text, QStringLiteral("HttpPort")).toInt(&ok);
    // A missing or non-numeric HttpPort falls back to 80.
    device.port = ok ? port : 80;
    device.https = false;
    device.model = xmlElementText(text, QStringLiteral("DeviceDescription"));
    device.serial = xmlElementText(text, QStringLiteral("DeviceSN"));
    device.mac = xmlElementText(text, QStringLiteral("MAC"));
    return device;
}

} // namespace Sadp
