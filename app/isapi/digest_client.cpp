#include "app/isapi/digest_client.h"

#include "app/errors.h"
#include "app/isapi/digest_auth.h"
#include "app/isapi/http_connection.h"
#include "app/isapi/exchange_log.h"
#include "app/isapi/gate.h"
#include "app/isapi/lock_report.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>

namespace {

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
    std::unique_ptr<HttpConnection> connection;
    CnonceSource cnonce = secureCnonce;

    std::optional<DigestChallenge> challenge;
    quint32 nonceCount = 0;
    bool open = false;
    bool verified = false;
    bool failed = false;
    bool closed = false;
    // The refusal that failed the login, given again to every later request.
    std::optional<AuthFailedException> refusal;
    std::function<void()> onProven;
    std::shared_ptr<Gate> tail; // opens when the last queued request is done

    static QCoro::Task<HttpResponse> queued(std::shared_ptr<State> self, HttpRequest request,
                                            std::chrono::milliseconds timeout);
    static QCoro::Task<HttpResponse> signedSend(std::shared_ptr<State> self, HttpRequest request,
                                                std::chrono::milliseconds timeout);
    static QCoro::Task<> handshake(std::shared_ptr<State> self, QUrl uri);
    // The unsigned GET of the terminal's identity that draws its challenge.
    static QCoro::Task<HttpResponse> probe(std::shared_ptr<State> self, QUrl uri);
    // One request, signed when a challenge is known.
    static QCoro::Task<HttpResponse> raw(std::shared_ptr<State> self, HttpRequest request,
                                         std::chrono::milliseconds timeout);
    std::optional<QByteArray> authFor(const QByteArray& method, const QUrl& uri);
    void adopt(DigestChallenge fresh);
    void proven();
};

DigestClient::DigestClient(QString username, QString password,
                           std::shared_ptr<CertificateTrust> trust)
    : _state(std::make_shared<State>())
{
    _state->username = std::move(username);
    _state->password = std::move(password);
    _state->connection = std::make_unique<HttpConnection>(std::move(trust));
}

DigestClient::~DigestClient()
{
    close();
}

void DigestClient::setCnonceSource(CnonceSource source)
{
    _state->cnonce = std::move(source);
}

bool DigestClient::loginProven() const
{
    return (_state->verified || _state->open) && !_state->failed;
}

void DigestClient::setOnLoginProven(std::function<void()> proven)
{
    _state->onProven = std::move(proven);
}

void DigestClient::State::proven()
{
    if (onProven)
        onProven();
}

void DigestClient::reset()
{
    _state->failed = false;
    _state->refusal.reset();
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
    _state->connection->abort();
}

std::optional<QString> DigestClient::usernameProblem(const QString& username)
{
    const bool control = std::any_of(username.begin(), username.end(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
    if (!control)
        return std::nullopt;
    return QStringLiteral("The user name contains a line break or another control character; "
                          "correct it in the device's settings.");
}

QCoro::Task<HttpResponse> DigestClient::send(QByteArray method, QUrl uri, Headers headers,
                                             std::optional<QByteArray> body,
                                             std::optional<std::chrono::milliseconds> timeout,
                                             RequestKind kind)
{
    return State::queued(
        _state, HttpRequest{std::move(method), std::move(uri), std::move(headers), std::move(body),
                            kind},
        timeout.value_or(defaultTimeout));
}

QCoro::Task<HttpResponse> DigestClient::stream(QUrl uri, StreamSink sink,
                                               std::chrono::milliseconds silence)
{
    HttpRequest request{"GET", std::move(uri), {}, std::nullopt, RequestKind::byMethod};
    // A stream's answer does not end, so its login is proven by its head: only a successful
    // answer reaches the sink. Until then other programs would wait for their turn to log in.
    request.stream = [weak = std::weak_ptr<State>(_state), sink = std::move(sink),
                      told = false](const HttpResponse& head, QByteArrayView body) mutable {
        if (!std::exchange(told, true)) {
            if (const auto state = weak.lock()) {
                state->verified = state->challenge.has_value();
                if (state->verified || state->open)
                    state->proven();
            }
        }
        sink(head, body);
    };
    return State::queued(_state, std::move(request), silence);
}

QCoro::Task<HttpResponse> DigestClient::State::queued(std::shared_ptr<State> self,
                                                      HttpRequest request,
                                                      std::chrono::milliseconds timeout)
{
    auto mine = std::make_shared<Gate>();
    const auto previous = std::exchange(self->tail, mine);
    if (previous)
        co_await previous->wait();

    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await signedSend(self, std::move(request), timeout);
    } catch (...) {
        failure = std::current_exception();
    }
    mine->open(); // the next request starts here, whatever became of this one
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

QCoro::Task<HttpResponse> DigestClient::State::signedSend(std::shared_ptr<State> self,
                                                          HttpRequest request,
                                                          std::chrono::milliseconds timeout)
{
    if (self->closed)
        throw HttpClientError(QStringLiteral("The connection to the device was closed."));
    if (self->failed)
        throw self->refusal.value_or(AuthFailedException());
    if (const auto problem = usernameProblem(self->username))
        throw DeviceException(*problem);
    if (!self->challenge && !self->open)
        co_await handshake(self, request.url);

    const bool wasSigned = self->challenge.has_value();
    HttpResponse response = co_await raw(self, request, timeout);
    if (response.status != 401) {
        if (wasSigned)
            self->verified = true;
        if (wasSigned || self->open)
            self->proven();
        co_return response;
    }

    // A second attempt only where it can succeed: the first went out unsigned, or an earlier
    // login worked (the nonce expired), or the terminal says the nonce is stale.
    const QByteArray header = response.headers.value("www-authenticate");
    auto fresh = parseDigestChallenge(header);
    bool again = fresh && (!wasSigned || self->verified || isStaleChallenge(header));
    if (!fresh && wasSigned && self->verified) {
        // Firmware that takes each nonce only once refuses the next request with an empty
        // challenge. The login worked before, so it asks for a fresh challenge the way the
        // first request did; a terminal that truly stopped taking the password refuses the
        // retry as well.
        const HttpResponse probed = co_await probe(self, request.url);
        if (probed.status == 401)
            fresh = parseDigestChallenge(probed.headers.value("www-authenticate"));
        again = fresh.has_value();
    }
    if (again) {
        if (wasSigned && isStaleChallenge(header))
            ExchangeLog::staleNonce();
        self->adopt(std::move(*fresh));
        self->open = false;
        // Not a second copy of a write: the terminal refused the first one unread.
        response = co_await raw(self, request, timeout);
        if (response.status != 401) {
            self->verified = true;
            self->proven();
            co_return response;
        }
    }
    self->failed = true;
    self->refusal = AuthFailedException(lockReport(response.body),
                                        reportsLockedAccount(response.body),
                                        lockTimeLeft(response.body));
    ExchangeLog::loginRejected();
    throw *self->refusal;
}

QCoro::Task<HttpResponse> DigestClient::State::probe(std::shared_ptr<State> self, QUrl uri)
{
    QUrl target;
    target.setScheme(uri.scheme());
    target.setHost(uri.host());
    target.setPort(uri.port());
    target.setPath(QStringLiteral("/ISAPI/System/deviceInfo"));
    // Unsigned whatever challenge is held: its answer is the terminal's current challenge.
    const std::optional<DigestChallenge> held = std::exchange(self->challenge, std::nullopt);
    std::exception_ptr failure;
    HttpResponse response;
    try {
        HttpRequest request{"GET", target, {}, std::nullopt, RequestKind::byMethod};
        auto sent = raw(self, std::move(request), defaultTimeout);
        response = co_await sent;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self->challenge)
        self->challenge = held;
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}

QCoro::Task<> DigestClient::State::handshake(std::shared_ptr<State> self, QUrl uri)
{
    const HttpResponse response = co_await probe(self, uri);
    if (response.status != 401) {
        self->open = true;
        co_return;
    }
    auto challenge = parseDigestChallenge(response.headers.value("www-authenticate"));
    if (!challenge)
        throw DeviceException(QStringLiteral("The device did not offer Digest authentication."));
    self->adopt(std::move(*challenge));
}

void DigestClient::State::adopt(DigestChallenge fresh)
{
    ExchangeLog::challengeSeen(fresh.realm, fresh.sha256, fresh.qop.has_value());
    challenge = std::move(fresh);
    nonceCount = 0;
}

std::optional<QByteArray> DigestClient::State::authFor(const QByteArray& method, const QUrl& uri)
{
    if (!challenge)
        return std::nullopt;
    return digestAuthorization(*challenge, username, password, method, uri, ++nonceCount, cnonce());
}

QCoro::Task<HttpResponse> DigestClient::State::raw(std::shared_ptr<State> self,
                                                   HttpRequest plain,
                                                   std::chrono::milliseconds timeout)
{
    const QByteArray method = plain.method;
    const QUrl uri = plain.url;
    const qsizetype sent = plain.body ? plain.body->size() : 0;
    const ExchangeLimits limits{timeout, connectTimeout, bodyLimit};
    // A terminal closes an idle kept-alive connection whenever it likes; a repeatable request
    // that met such a connection goes once more on a new one (the connection raises
    // UnansweredOnKeptConnection for no other). It is signed afresh, so that a terminal that
    // saw the first copy does not take the second for a replay.
    for (bool again = true;; again = false) {
        if (self->closed)
            throw HttpClientError(QStringLiteral("The connection to the device was closed."));
        HttpRequest request = plain;
        if (auto authorization = self->authFor(method, uri))
            request.headers.insert("Authorization", *authorization);
        const quint32 nonceCount = request.headers.contains("Authorization") ? self->nonceCount : 0;
        QElapsedTimer clock;
        clock.start();
        const auto taken = [&clock] { return std::chrono::milliseconds(clock.elapsed()); };
        try {
            HttpResponse response = co_await self->connection->exchange(std::move(request), limits);
            ExchangeLog::answered(method, uri, response.status, taken(), sent,
                                  response.body.size(), nonceCount);
            co_return response;
        } catch (const UnansweredOnKeptConnection&) {
            ExchangeLog::failed(method, uri, taken(), "the kept-alive connection was closed");
            if (!again)
                throw SocketError(QStringLiteral("The device closed the connection."));
        } catch (const std::exception& error) {
            ExchangeLog::failed(method, uri, taken(), error.what());
            throw;
        }
    }
}
