#include "app/isapi/sadp.h"

#include "app/isapi/isapi_service.h"

#include <QDateTime>

namespace Sadp {

QByteArray probe()
{
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Probe><Uuid>" +
           QByteArray::number(micros, 16) + "</Uuid><Types>inquiry</Types></Probe>";
}

std::optional<DiscoveredDevice> parse(const QByteArray& datagram)
{
    const QString text = QString::fromUtf8(datagram);
    DiscoveredDevice device;
    device.host = IsapiService::_tag(text, QStringLiteral("IPv4Address"));
    if (device.host.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int port = IsapiService::_tag(text, QStringLiteral("HttpPort")).toInt(&ok);
    device.port = ok ? port : 80;
    device.https = false;
    device.model = IsapiService::_tag(text, QStringLiteral("DeviceDescription"));
    device.serial = IsapiService::_tag(text, QStringLiteral("DeviceSN"));
    device.mac = IsapiService::_tag(text, QStringLiteral("MAC"));
    return device;
}

} // namespace Sadp
