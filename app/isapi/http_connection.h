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

// A POST or PUT that only reads (a search) is marked as one: it may go again after a lost
// answer, as a GET may. Anything else of those methods may change the terminal.
enum class RequestKind { byMethod, search };

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QMap<QByteArray, QByteArray> headers;
    std::optional<QByteArray> body;
    RequestKind kind = RequestKind::byMethod;
    // Set for a stream (a body that never ends): a successful answer goes here as it arrives,
    // and the body's time-out counts silence, from each arrival on.
    StreamSink stream;

    // Whether a second copy can do no harm when the first one's answer was lost.
    bool repeatable() const
    {
        return method == "GET" || method == "HEAD" || kind == RequestKind::search;
    }
};

struct ExchangeLimits {
    std::chrono::milliseconds timeout;        // for the head, then again for the body
    std::chrono::milliseconds connectTimeout; // for a new connection (and its TLS handshake)
    qint64 bodyLimit;
};

// A kept-alive connection ended before any byte of the answer came back: the terminal closed
// it while it was idle. Raised only for a repeatable request, which can go again on a new
// connection.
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
// of a certificate, AnsweredBadlyError for a terminal that speaks the other scheme or cuts its
// answer short, and UnansweredOnKeptConnection as above. A request that is not repeatable and
// went out without a whole answer coming back (closed, cut short, out of time) raises
// AnswerLostError instead: the terminal may have acted on it.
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

    QCoro::Task<HttpResponse> attempt(HttpRequest request, ExchangeLimits limits);
    // Whether something at the URL's host and port answers HTTP over the given scheme.
    static QCoro::Task<bool> answersOver(bool https, QUrl url,
                                         std::chrono::milliseconds connectTimeout);
    bool reusable(const Endpoint& endpoint) const;
    void open(const Endpoint& endpoint);
    void drop();
    void wake();
    void startClock(std::chrono::milliseconds limit);
    // Raises what ended the wait: abort(), a refused certificate, the clock, a socket failure.
    void checkInterruptions() const;
    [[noreturn]] void throwSocketFailure() const;
    // Raises AnswerLostError in place of a transport failure after `request` went out, unless
    // a second copy of it can do no harm.
    void throwUnlessRepeatable(const HttpRequest& request) const;
    static QByteArray requestBytes(const HttpRequest& request, const Endpoint& endpoint);

    std::shared_ptr<CertificateTrust> _trust;
    QObject _context; // receiver of the socket's signals; they end with this object
    QTimer _clock;
    QTcpSocket* _socket = nullptr;
    Endpoint _endpoint;
    bool _keptAlive = false; // the last answer left the connection open for another
    bool _expired = false;
    bool _aborted = false;
    // The last exchange failed in a way that a terminal speaking the other scheme shows.
    bool _schemeSuspect = false;
    bool _detectsScheme = true; // off for the connection that checks the other scheme
    std::exception_ptr _refusal;
    std::coroutine_handle<> _waiter;
};
