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

// Whether the answer to GET /ISAPI/System/deviceInfo comes from a terminal's web server.
// `server` and `wwwAuthenticate` are the header values as received.
bool isTerminal(int status, const QByteArray& server, const QByteArray& wwwAuthenticate);

// A terminal's web server at host:port, or none; never throws. Its model is left empty: a
// Digest realm looks like one ("DS-" and digits) but often names nothing of the sort, so the
// model comes only from the terminal's multicast answer.
QCoro::Task<std::optional<DiscoveredDevice>> one(QString host, bool https, int port);
// The HTTP answer on `httpPort` when there is one, else the HTTPS answer on `httpsPort`.
QCoro::Task<std::optional<DiscoveredDevice>> address(QString host, int httpPort, int httpsPort);

} // namespace Probe
