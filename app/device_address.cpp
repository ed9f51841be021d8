/*
 * Validates a typed host and port, trimming blanks only from the host.
 */
#include "app/device_address.h"

#include <QHostAddress>
#include <QRegularExpression>

bool isDeviceHost(const QString& text)
{
    const QString host = text.trimmed();
    // Labels of 1 to 63 letters, digits or hyphens, never starting or ending with a hyphen, joined
    // by dots, with an optional final dot.
    static const QRegularExpression name(
        QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9-]{0,62}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}[A-Za-z0-9])?)*\.?$)"));
    return QHostAddress().setAddress(host) || (host.size() <= 253 && name.match(host).hasMatch());
}

std::optional<int> parseDevicePort(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // Non-numbers such as "80x" and out-of-range values such as "0" or "70000" give nothing.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}
