/*
 * Decides whether a host:port holds a terminal's web server in two steps: a short TCP connect,
 * then one GET of the device-info path, whose status and headers isTerminal judges. `one` runs
 * both steps for one scheme and turns every failure into none. `address` runs `one` for HTTP and
 * HTTPS and prefers HTTP.
 */
#include "app/isapi/probe.h"

#include "app/isapi/certificate_trust.h"
#include "app/isapi/http_connection.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <qcoro/qcoroabstractsocket.h>

namespace {

// A probe only reads what a web server says about itself; nothing secret goes to it.
class AnyCertificate final : public CertificateTrust {
public:
    void check(const QString&) override { }
};

constexpr ExchangeLimits limits{std::chrono::seconds(3), std::chrono::seconds(2), 1 << 20};

QString realmOf(const QByteArray& wwwAuthenticate)
{
    // Built once and reused. The match ignores case and takes the first quoted realm, so `Digest
    // realm="DS-12", nonce="x"` gives DS-12, and a header with no quoted realm gives an empty
    // string.
    static const QRegularExpression pattern(QStringLiteral(R"re(realm\s*=\s*"([^"]*)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromUtf8(wwwAuthenticate));
    return match.hasMatch() ? match.captured(1) : QString();
}

QCoro::Task<bool> listening(QString host, int port)
{
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // This step only opens a socket, so an address that refuses or stays silent ends here within
    // precheckTimeout, before any HTTP exchange is set up.
    auto waiting = qCoro(&socket).waitForConnected(Probe::precheckTimeout);
    const bool connected = co_await waiting;
    socket.abort();
    co_return connected;
}

} // namespace

namespace Probe {

bool isTerminal(int status, const QByteArray& server, const QByteArray& wwwAuthenticate)
{
    if (status != 200 && status != 401)
        return false;
    const QString serverName = QString::fromUtf8(server).toLower();
    const QString lowerRealm = realmOf(wwwAuthenticate).toLower();
    // One marker is enough, and both values are compared in lower case. For example, status 401
    // with realm DS-12 counts as a terminal, while status 404 never does. The last server-name
    // marker counts only with status 200.
    return serverName.contains(QLatin1String("webs")) ||
           lowerRealm.startsWith(QLatin1String("ds-")) ||
           lowerRealm.contains(QLatin1String("hik")) ||
           (status == 200 && serverName.contains(QLatin1String("hikvision")));
}

QCoro::Task<std::optional<DiscoveredDevice>> one(QString host, bool https, int port)
{
    try {
        auto checking = listening(host, port);
        if (!co_await checking)
            co_return std::nullopt;
        HttpConnection connection(std::make_shared<AnyCertificate>());
        HttpRequest request;
        request.method = "GET";
        request.url.setScheme(https ? QStringLiteral("https") : QStringLiteral("http"));
        request.url.setHost(host);
        request.url.setPort(port);
        request.url.setPath(QStringLiteral("/ISAPI/System/deviceInfo"));
        auto exchanging = connection.exchange(request, limits);
        const HttpResponse response = co_await exchanging;
        if (!isTerminal(response.status, response.headers.value("server"),
                        response.headers.value("www-authenticate")))
            co_return std::nullopt;
        co_return DiscoveredDevice{host, port, https, {}, {}, {}};
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DiscoveredDevice>> address(QString host, int httpPort, int httpsPort)
{
    // Both probes are created before either is awaited. When both answer, the HTTP result wins.
    auto plain = one(host, false, httpPort);
    auto secure = one(host, true, httpsPort);
    std::optional<DiscoveredDevice> overHttp = co_await plain;
    std::optional<DiscoveredDevice> overHttps = co_await secure;
    co_return overHttp ? overHttp : overHttps;
}

} // namespace Probe
