#include "app/isapi/digest_client.h"

#include "app/errors.h"
#include "app/isapi/http_exchange.h"
#include "app/isapi/isapi_log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

#include <coroutine>

namespace {

// The completion of one queued request; the request after it waits on it.
class Turn {
public:
    void finish()
    {
        _done = true;
        if (auto waiter = std::exchange(_waiter, {}))
            waiter.resume();
    }

    struct Awaiter {
        Turn& turn;
        bool await_ready() const noexcept { return turn._done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { turn._waiter = waiter; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{*this}; }

private:
    bool _done = false;
    std::coroutine_handle<> _waiter;
};

QByteArray secureCnonce()
{
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

} // namespace

struct DigestClient::State {
    QString username;
    QString password;
    std::shared_ptr<CertificateTrust> trust;
    std::unique_ptr<QNetworkAccessManager> http;
    CnonceSource cnonce = secureCnonce;

    std::optional<Challenge> challenge;
    quint32 nonceCount = 0;
    bool open = false;
    bool verified = false;
    bool failed = false;
    bool closed = false;
    std::shared_ptr<Turn> tail;

    static QCoro::Task<HttpResponse> queued(std::shared_ptr<State> self, QByteArray method,
                                            QUrl uri, Headers headers,
                                            std::optional<QByteArray> body,
                                            std::chrono::milliseconds timeout);
    static QCoro::Task<HttpResponse> signedSend(std::shared_ptr<State> self, QByteArray method,
                                                QUrl uri, Headers headers,
                                                std::optional<QByteArray> body,
                                                std::chrono::milliseconds timeout);
    static QCoro::Task<> handshake(std::shared_ptr<State> self, QUrl uri);
    static QCoro::Task<HttpResponse> raw(std::shared_ptr<State> self, QByteArray method, QUrl uri,
                                         Headers headers, std::optional<QByteArray> body,
                                         std::optional<QByteArray> authorization,
                                         std::chrono::milliseconds timeout);
    std::optional<QByteArray> authFor(const QByteArray& method, const QUrl& uri);
    void adopt(Challenge fresh);
};

DigestClient::DigestClient(QString username, QString password,
                           std::shared_ptr<CertificateTrust> trust)
    : _state(std::make_shared<State>())
{
    _state->username = std::move(username);
    _state->password = std::move(password);
    _state->trust = std::move(trust);
    _state->http = std::make_unique<QNetworkAccessManager>();
    _state->http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DigestClient::~DigestClient()
{
    close();
}

void DigestClient::setCnonceSource(CnonceSource source)
{
    _state->cnonce = std::move(source);
}

void DigestClient::reset()
{
    _state->failed = false;
    _state->challenge.reset();
    _state->open = false;
    _state->nonceCount = 0;
}

void DigestClient::close()
{
    if (_state->closed)
        return;
    _state->closed = true;
    // Aborting finishes the request in flight at once; the requests queued behind it then find
    // the client closed and fail in turn.
    for (auto* reply : _state->http->findChildren<QNetworkReply*>())
        reply->abort();
}

QCoro::Task<HttpResponse> DigestClient::send(QByteArray method, QUrl uri, Headers headers,
                                             std::optional<QByteArray> body,
                                             std::optional<std::chrono::milliseconds> timeout)
{
    return State::queued(_state, std::move(method), std::move(uri), std::move(headers),
                         std::move(body), timeout.value_or(defaultTimeout));
}

QCoro::Task<HttpResponse> DigestClient::State::queued(std::shared_ptr<State> self,
                                                      QByteArray method, QUrl uri,
                                                      Headers headers,
                                                      std::optional<QByteArray> body,
                                                      std::chrono::milliseconds timeout)
{
    auto mine = std::make_shared<Turn>();
    const auto previous = std::exchange(self->tail, mine);
    if (previous)
        co_await previous->wait();

    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await signedSend(self, std::move(method), std::move(uri),
                                       std::move(headers), std::move(body), timeout);
    } catch (...) {
        failure = std::current_exception();
    }
    mine->finish(); // the next request starts here, whatever became of this one
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

QCoro::Task<HttpResponse> DigestClient::State::signedSend(std::shared_ptr<State> self,
                                                          QByteArray method, QUrl uri,
                                                          Headers headers,
                                                          std::optional<QByteArray> body,
                                                          std::chrono::milliseconds timeout)
{
    if (self->closed)
        throw HttpClientError(QStringLiteral("The connection to the device was closed."));
    if (self->failed)
        throw AuthFailedException();
    if (!self->challenge && !self->open)
        co_await handshake(self, uri);

    const bool wasSigned = self->challenge.has_value();
    HttpResponse response = co_await raw(self, method, uri, headers, body,
                                         self->authFor(method, uri), timeout);
    if (response.status != 401) {
        if (wasSigned)
            self->verified = true;
        co_return response;
    }

    // A second attempt only where it can succeed: the first went out unsigned, or an earlier
    // login worked (the nonce expired), or the terminal says the nonce is stale.
    const QByteArray header = response.headers.value("www-authenticate");
    auto fresh = _parseChallenge(header);
    if (fresh && (!wasSigned || self->verified || _isStale(header))) {
        self->adopt(std::move(*fresh));
        self->open = false;
        response = co_await raw(self, method, uri, headers, body, self->authFor(method, uri),
                                timeout);
        if (response.status != 401) {
            self->verified = true;
            co_return response;
        }
    }
    self->failed = true;
    throw AuthFailedException();
}

QCoro::Task<> DigestClient::State::handshake(std::shared_ptr<State> self, QUrl uri)
{
    QUrl probe;
    probe.setScheme(uri.scheme());
    probe.setHost(uri.host());
    probe.setPort(uri.port());
    probe.setPath(QStringLiteral("/ISAPI/System/deviceInfo"));
    const HttpResponse response =
        co_await raw(self, "GET", probe, {}, std::nullopt, std::nullopt, defaultTimeout);
    if (response.status != 401) {
        self->open = true;
        co_return;
    }
    auto challenge = _parseChallenge(response.headers.value("www-authenticate"));
    if (!challenge)
        throw DeviceException(QStringLiteral("The device did not offer Digest authentication."));
    self->adopt(std::move(*challenge));
}

void DigestClient::State::adopt(Challenge fresh)
{
    challenge = std::move(fresh);
    nonceCount = 0;
}

std::optional<QByteArray> DigestClient::State::authFor(const QByteArray& method, const QUrl& uri)
{
    if (!challenge)
        return std::nullopt;
    return _authorization(*challenge, username, password, method, uri, ++nonceCount, cnonce());
}

QCoro::Task<HttpResponse> DigestClient::State::raw(std::shared_ptr<State> self, QByteArray method,
                                                   QUrl uri, Headers headers,
                                                   std::optional<QByteArray> body,
                                                   std::optional<QByteArray> authorization,
                                                   std::chrono::milliseconds timeout)
{
    if (self->closed)
        throw HttpClientError(QStringLiteral("The connection to the device was closed."));
    QNetworkRequest request(uri);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    if (authorization)
        request.setRawHeader("Authorization", *authorization);
    // Method and path only: the query may name people, and headers carry the login.
    qCDebug(lcIsapi) << method << uri.path();
    co_return co_await httpExchange(self->http.get(), request, method, body, self->trust,
                                    {timeout, connectTimeout, bodyLimit});
}
