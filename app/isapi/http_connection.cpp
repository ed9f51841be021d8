/*
 * HttpConnection runs one HTTP/1.1 exchange at a time over a socket it keeps between exchanges.
 * exchange() wraps attempt(), which reuses or opens the socket, waits for the connection and any
 * TLS handshake, writes the request bytes and feeds what arrives to HttpResponseParser until it is
 * done. Every wait is a co_await on News, which parks the coroutine in _waiter; socket signals,
 * the clock and abort() all call wake(), and the loop then re-reads the socket's state. Scope
 * drops the socket on every exit except a clean kept-alive answer. When a failure hints at the
 * wrong scheme, answersOver() probes the other scheme on a second connection.
 */
#include "app/isapi/http_connection.h"

#include "app/errors.h"
#include "app/isapi/answer_lost.h"
#include "app/isapi/answered_badly.h"
#include "app/isapi/http_response_parser.h"
#include "app/isapi/transport_error.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>

// Never ready, so it always suspends; callers check the socket before awaiting. Only one handle is
// held, so only one coroutine may wait at a time.
struct HttpConnection::News {
    HttpConnection& connection;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { connection._waiter = waiter; }
    void await_resume() const noexcept {}
};

class HttpConnection::Scope {
public:
    explicit Scope(HttpConnection& connection) : _connection(connection) {}
    ~Scope()
    {
        // Stopping the clock here means a time-out left over from this exchange cannot later wake
        // the coroutine or mark the connection expired.
        _connection._clock.stop();
        if (!_clean)
            _connection.drop(); // half an answer may still be on its way
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void finished() { _clean = true; }

private:
    HttpConnection& _connection;
    bool _clean = false;
};

HttpConnection::HttpConnection(std::shared_ptr<CertificateTrust> trust) : _trust(std::move(trust))
{
    _clock.setSingleShot(true);
    // The receiver is _context, so this handler is cut off when the connection is destroyed.
    QObject::connect(&_clock, &QTimer::timeout, &_context, [this] {
        _expired = true;
        wake();
    });
}

HttpConnection::~HttpConnection()
{
    drop();
}

QByteArray HttpConnection::requestTarget(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return target;
}

QByteArray HttpConnection::requestBytes(const HttpRequest& request, const Endpoint& endpoint)
{
    QByteArray host = QUrl::toAce(endpoint.host);
    // If the ACE conversion yields nothing, the host is sent as raw UTF-8.
    if (host.isEmpty())
        host = endpoint.host.toUtf8();
    // An IPv6 literal contains ':' and must be bracketed in the Host header.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The default port is left out, so https on port 8443 gives "host:8443" but https on 443 gives
    // just "host".
    if (endpoint.port != (endpoint.https ? 443 : 80))
        host += ':' + QByteArray::number(endpoint.port);

    QByteArray bytes = request.method + ' ' + requestTarget(request.url) + " HTTP/1.1\r\nHost: " +
                       host + "\r\n";
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        bytes += it.key() + ": " + it.value() + "\r\n";
    // A POST or PUT without a body still announces "Content-Length: 0".
    const bool sendsBody = request.body || request.method == "POST" || request.method == "PUT";
    if (sendsBody)
        bytes += "Content-Length: " + QByteArray::number(request.body ? request.body->size() : 0) +
                 "\r\n";
    bytes += "Connection: keep-alive\r\n\r\n";
    if (request.body)
        bytes += *request.body;
    return bytes;
}

bool HttpConnection::reusable(const Endpoint& endpoint) const
{
    // Bytes nobody asked for mean the connection is out of step; it is not used again.
    return _socket && _keptAlive && _endpoint == endpoint &&
           _socket->state() == QAbstractSocket::ConnectedState && _socket->bytesAvailable() == 0;
}

void HttpConnection::open(const Endpoint& endpoint)
{
    // Any earlier socket is detached and aborted first, so its late signals cannot wake this
    // exchange.
    drop();
    _endpoint = endpoint;
    QTcpSocket* socket = endpoint.https ? new QSslSocket : new QTcpSocket;
    _socket = socket;
    // Terminals sit on the local network; a proxy set up for the web has no business here.
    socket->setProxy(QNetworkProxy::NoProxy);
    // The handlers only wake the coroutine; attempt() reads the socket's state itself to decide
    // what happened.
    const auto wakeUp = [this] { wake(); };
    QObject::connect(socket, &QIODevice::readyRead, &_context, wakeUp);
    QObject::connect(socket, &QAbstractSocket::connected, &_context, wakeUp);
    QObject::connect(socket, &QAbstractSocket::disconnected, &_context, wakeUp);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &_context, wakeUp);
    if (!endpoint.https) {
        socket->connectToHost(endpoint.host, quint16(endpoint.port));
        return;
    }

    // This cast is sound because an https endpoint always gets a QSslSocket above.
    auto* secure = static_cast<QSslSocket*>(socket);
    // Terminals present self-signed certificates: when a trust decides, verification errors
    // are set aside and the certificate's fingerprint is judged once the handshake is done,
    // before anything is sent.
    if (_trust)
        QObject::connect(secure, &QSslSocket::sslErrors, &_context,
                         [secure] { secure->ignoreSslErrors(); });
    QObject::connect(secure, &QSslSocket::encrypted, &_context, [this, secure] {
        if (_trust) {
            const QByteArray der = secure->peerCertificate().toDer();
            try {
                // A refusal is stored rather than thrown because this runs inside a Qt signal;
                // checkInterruptions() rethrows it in the coroutine. wake() runs either way.
                _trust->check(QString::fromLatin1(
                    QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex()));
            } catch (...) {
                _refusal = std::current_exception();
            }
        }
        wake();
    });
    secure->connectToHostEncrypted(endpoint.host, quint16(endpoint.port));
}

void HttpConnection::drop()
{
    // This is cleared even without a socket, so reusable() stays false after any drop.
    _keptAlive = false;
    if (!_socket)
        return;
    QTcpSocket* socket = std::exchange(_socket, nullptr);
    // The handlers are disconnected before abort(), so the disconnected signal that abort() may
    // emit does not wake anyone.
    QObject::disconnect(socket, nullptr, &_context, nullptr);
    socket->abort();
    socket->deleteLater(); // this may run inside one of the socket's own signals
}

void HttpConnection::abort()
{
    // attempt() clears _aborted when it starts, so an abort() made between exchanges only closes
    // the socket.
    _aborted = true;
    drop();
    wake();
}

void HttpConnection::wake()
{
    // The handle is taken out before resuming, so the resumed coroutine can park a new one without
    // it being lost.
    if (auto waiter = std::exchange(_waiter, {}))
        waiter.resume();
}

void HttpConnection::startClock(std::chrono::milliseconds limit)
{
    _expired = false;
    // A negative limit is clamped to zero, so an already spent deadline times out at once.
    _clock.start(std::max(limit, std::chrono::milliseconds(0)));
}

void HttpConnection::checkInterruptions() const
{
    // Checked in this order: the operator's stop wins over a refused certificate, and both win
    // over the clock.
    if (_aborted)
        throw HttpClientError(QStringLiteral("The connection to the device was closed."));
    if (_refusal)
        std::rethrow_exception(_refusal);
    if (_expired)
        throw TimeoutError(QStringLiteral("The device did not answer in time."));
}

void HttpConnection::throwSocketFailure() const
{
    // No recorded error means the socket simply went unconnected.
    if (_socket->error() == QAbstractSocket::UnknownSocketError)
        throw SocketError(QStringLiteral("The device closed the connection before it answered."));
    throwTransportError(_socket->error(), _socket->errorString());
}

namespace {

// The far end's certificate does not matter when all that is asked is whether it speaks TLS:
// the probe carries no login and its answer is not read.
class AnyCertificate final : public CertificateTrust {
public:
    void check(const QString&) override {}
};

bool looksLikeTls(const QByteArray& bytes)
{
    // A TLS record starts with its type (alert 0x15, handshake 0x16) and major version 3.
    return bytes.size() >= 2 && (bytes[0] == '\x15' || bytes[0] == '\x16') && bytes[1] == '\x03';
}

} // namespace

QCoro::Task<HttpResponse> HttpConnection::exchange(HttpRequest request, ExchangeLimits limits)
{
    // The flag is reset so that only this exchange's failure can trigger the scheme probe.
    _schemeSuspect = false;
    const QUrl url = request.url;
    std::exception_ptr failure;
    try {
        HttpResponse response = co_await attempt(std::move(request), limits);
        co_return response;
    } catch (...) {
        failure = std::current_exception();
    }
    // A terminal that ends the connection at once, or answers in TLS records, may simply
    // speak the other scheme; one more connection tells, and the operator learns which.
    if (_schemeSuspect && _detectsScheme && !_aborted) {
        const bool https = url.scheme() == u"https";
        const bool answered = co_await answersOver(!https, url, limits.connectTimeout);
        if (answered)
            throw AnsweredBadlyError(https ? AnsweredBadlyError::overHttp()
                                           : AnsweredBadlyError::overHttps());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<bool> HttpConnection::answersOver(bool https, QUrl url,
                                              std::chrono::milliseconds connectTimeout)
{
    // The probe accepts any certificate because it only asks which scheme is spoken. Turning off
    // _detectsScheme keeps the probe from probing in turn.
    HttpConnection probe(https ? std::make_shared<AnyCertificate>() : nullptr);
    probe._detectsScheme = false;
    QUrl target;
    target.setScheme(https ? QStringLiteral("https") : QStringLiteral("http"));
    target.setHost(url.host());
    target.setPort(url.port(https ? 80 : 443)); // the port the request went to
    target.setPath(QStringLiteral("/ISAPI/System/deviceInfo"));
    HttpRequest request{"GET", target, {}, std::nullopt, RequestKind::byMethod};
    // Both time-outs use connectTimeout, and the body cap is 64 KiB.
    const ExchangeLimits limits{connectTimeout, connectTimeout, 64 * 1024};
    try {
        // Any HTTP status counts as an answer; only a thrown failure means the other scheme is not
        // spoken.
        co_await probe.exchange(std::move(request), limits);
    } catch (const std::exception&) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<HttpResponse> HttpConnection::attempt(HttpRequest request, ExchangeLimits limits)
{
    Scope scope(*this);
    _aborted = false;
    _refusal = nullptr;
    // The head deadline counts from here, so connect time is taken out of it.
    const QDeadlineTimer headDeadline(limits.timeout);
    const bool https = request.url.scheme() == u"https";
    const Endpoint endpoint{request.url.host(), request.url.port(https ? 443 : 80), https};

    const bool kept = reusable(endpoint);
    if (!kept) {
        open(endpoint);
        // The connect wait is bounded by whichever limit is shorter.
        startClock(std::min(limits.connectTimeout, limits.timeout));
        for (;;) {
            checkInterruptions();
            if (https ? static_cast<QSslSocket*>(_socket)->isEncrypted()
                      : _socket->state() == QAbstractSocket::ConnectedState)
                break;
            if (_socket->state() == QAbstractSocket::UnconnectedState ||
                _socket->error() != QAbstractSocket::UnknownSocketError) {
                const auto error = _socket->error();
                // A handshake that fails, or a peer that closes during it, may be a plain-HTTP
                // terminal.
                _schemeSuspect = https && (error == QAbstractSocket::SslHandshakeFailedError ||
                                           error == QAbstractSocket::RemoteHostClosedError ||
                                           error == QAbstractSocket::UnknownSocketError);
                throwSocketFailure();
            }
            News news{*this};
            co_await news;
        }
        _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    // After connecting, only what is left of the head deadline remains.
    startClock(std::chrono::milliseconds(headDeadline.remainingTime()));
    _socket->write(requestBytes(request, endpoint));

    HttpResponseParser parser(request.method, limits.bodyLimit);
    if (request.stream)
        parser.streamTo(request.stream);
    QByteArray buffer;
    try {
        for (;;) {
            checkInterruptions();
            // This is sampled before readAll() so a stream's clock restarts only when bytes really
            // came in.
            const bool arrived = _socket->bytesAvailable() > 0;
            if (buffer.isEmpty())
                buffer = _socket->readAll();
            else
                buffer += _socket->readAll();
            // TLS bytes are only looked for on a fresh plain connection, before any HTTP has been
            // parsed.
            if (!kept && !https && !parser.started() && looksLikeTls(buffer)) {
                _schemeSuspect = true;
                throw HttpClientError(
                    QStringLiteral("The device sent an answer that is not valid HTTP."));
            }
            const bool hadHead = parser.hasHead();
            parser.feed(buffer);
            if (parser.done())
                break;
            // The body gets a time-out of its own; a stream's counts from its last arrival.
            if (parser.hasHead() && (!hadHead || (request.stream && arrived)))
                startClock(limits.timeout);
            if (_socket->state() != QAbstractSocket::ConnectedState) {
                // A body framed only by connection close ends properly here.
                if (parser.closed())
                    break;
                // A kept connection that closed before any byte came back was closed while idle; a
                // repeatable request is flagged so the caller can resend it on a new connection.
                if (kept && !parser.started()) {
                    if (request.repeatable())
                        throw UnansweredOnKeptConnection();
                    throw AnswerLostError();
                }
                if (parser.started())
                    throw AnsweredBadlyError(AnsweredBadlyError::cutShort());
                // A fresh plain connection closed without a byte may mean the terminal expects
                // TLS.
                _schemeSuspect = !https;
                throwSocketFailure();
            }
            News news{*this};
            co_await news;
        }
    } catch (const TimeoutError&) {
        // Once the request has gone out, a lost answer to a request that is not repeatable becomes
        // AnswerLostError.
        throwUnlessRepeatable(request);
        throw;
    } catch (const SocketError&) {
        throwUnlessRepeatable(request);
        throw;
    } catch (const AnsweredBadlyError& error) {
        if (error.message() == AnsweredBadlyError::cutShort())
            throwUnlessRepeatable(request);
        throw;
    }

    HttpResponse response = parser.take();
    // Leftover bytes after the answer mean the stream is out of step, so the connection is kept
    // only when none remain and the parser allows it; otherwise Scope drops it.
    if (parser.keepAlive() && buffer.isEmpty()) {
        _keptAlive = true;
        scope.finished();
    }
    co_return response;
}

void HttpConnection::throwUnlessRepeatable(const HttpRequest& request) const
{
    // abort() is the operator's own stop and is reported as one.
    if (!request.repeatable() && !_aborted)
        throw AnswerLostError();
}
