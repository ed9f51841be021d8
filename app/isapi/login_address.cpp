/*
 * Brings a host into one spelling, so that every way of writing one terminal gives the same login
 * key.
 */
#include "app/isapi/login_address.h"

#include <QHostAddress>

namespace {

const QString kLoopback = QStringLiteral("localhost");

QString loginHost(QString host)
{
    host = host.trimmed().toLower();
    // Brackets are removed so QHostAddress can parse an IPv6 literal.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host == kLoopback || host.endsWith(QStringLiteral(".localhost")))
        return kLoopback;
    QHostAddress address;
    // Not an IP address, so the lowered host name is kept as it is.
    if (!address.setAddress(host))
        return host;
    bool mapped = false;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const quint32 ipv4 = address.toIPv4Address(&mapped);
        if (mapped)
            address = QHostAddress(ipv4);
    }
    if (address == QHostAddress(QHostAddress::LocalHost) ||
        address == QHostAddress(QHostAddress::LocalHostIPv6))
        return kLoopback;
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return address.toString();
}

} // namespace

QString loginAddress(const QString& host, int port)
{
    return loginHost(host) + QLatin1Char(':') + QString::number(port);
}

QString loginAddress(const QString& hostAndPort)
{
    // The last colon is used, so "[::1]:80" splits before "80".
    const qsizetype colon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = hostAndPort.mid(colon + 1).toInt(&ok);
    // With no colon, or a part after it that is not a number, the text is returned unchanged.
    if (colon < 0 || !ok)
        return hostAndPort;
    return loginAddress(hostAndPort.left(colon), port);
}
