#pragma once

#include "app/isapi/certificate_trust.h"
#include "app/isapi/http_response.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QMap<QByteArray, QByteArray> headers;
    std::optional<QByteArray> body;
};

struct ExchangeLimits {
    std::chrono::milliseconds timeout;        // for the head, then again for the body
    std::chrono::milliseconds connectTimeout; // for a new connection (and its TLS handshake)
    qint64 bodyLimit;
};

// A kept-alive connection ended before any byte of the answer came back: the terminal closed
// it while it was idle. The request can go again, on a new connection.
struct UnansweredOnKeptConnection : std::exception {
    const char* what() const noexcept override { return "kept-alive connection closed"; }
};

// HTTP/1.1 to one terminal over one kept-alive connection (TLS when the URL says https), one
// exchange at a time: the caller waits for each before sending the next. A plain socket rather
// than QNetworkAccessManager: a terminal is read in thousands of small requests, and handing
// each one to Qt's HTTP thread cost several times what the request itself costs.
//
// Any HTTP status is a response. Failures raise TimeoutError, SocketError, TlsError or
// HttpClientError, DeviceException for an answer above the body limit or the trust's own refusal
// of a certificate, and UnansweredOnKeptConnection as above.
class HttpConnection {
public:
    // `trust` decides on certificates that fail the platform's verification; without one only
    // certificates that pass it are accepted.
    explicit HttpConnection(std::shared_ptr<CertificateTrust> trust);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    QCoro::Task<HttpResponse> exchange(HttpRequest request, ExchangeLimits limits);
    // Ends the exchange in flight, which fails, and closes the connection.
    void abort();

    // The path and query as they go on the request line (and into a Digest "uri").
    static QByteArray requestTarget(const QUrl& url);

private:
    struct Endpoint {
        QString host;
        int port = 0;
        bool https = false;
        bool operator==(const Endpoint&) const = default;
    };
    struct News; // waits for the socket, the clock or abort()
    class Scope; // closes the connection when an exchange ends without a clean answer

    bool reusable(const Endpoint& endpoint) const;
    void open(const Endpoint& endpoint);
    void drop();
    void wake();
    void startClock(std::chrono::milliseconds limit);
    // Raises what ended the wait: abort(), a refused certificate, the clock, a socket failure.
    void checkInterruptions() const;
    [[noreturn]] void throwSocketFailure() const;
    static QByteArray requestBytes(const HttpRequest& request, const Endpoint& endpoint);

    std::shared_ptr<CertificateTrust> _trust;
    QObject _context; // receiver of the socket's signals; they end with this object
    QTimer _clock;
    QTcpSocket* _socket = nullptr;
    Endpoint _endpoint;
    bool _keptAlive = false; // the last answer left the connection open for another
    bool _expired = false;
    bool _aborted = false;
    std::exception_ptr _refusal;
    std::coroutine_handle<> _waiter;
};
