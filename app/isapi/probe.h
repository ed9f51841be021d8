#pragma once

#include "app/isapi/device_locator.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// Asks one address whether a terminal's web server answers there.
namespace Probe {

// Nothing listening costs only this long; a terminal on the local network accepts within
// milliseconds, while an address nobody holds would otherwise keep a worker for seconds.
constexpr std::chrono::milliseconds precheckTimeout{500};

// What the answer to GET /ISAPI/System/deviceInfo says: none when it is not a terminal's web
// server, else the model its realm names ("" when it names none). `server` and
// `wwwAuthenticate` are the header values as received.
std::optional<QString> terminalModel(int status, const QByteArray& server,
                                     const QByteArray& wwwAuthenticate);

// A terminal's web server at host:port, or none; never throws.
QCoro::Task<std::optional<DiscoveredDevice>> one(QString host, bool https, int port);
// The HTTP answer on `httpPort` when there is one, else the HTTPS answer on `httpsPort`.
QCoro::Task<std::optional<DiscoveredDevice>> address(QString host, int httpPort, int httpsPort);

} // namespace Probe
