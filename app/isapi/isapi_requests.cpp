/*
 * Builds and sends the requests of one terminal over a single DigestClient, and keeps the state
 * every operation on that terminal shares: the config, the login guard, the cached UTC offset and
 * the watch on outcomes. Every request except a stream goes through request(): jsonExchange adds
 * format=json and the serialised body, json, search and write build on it, and localTime reads the
 * clock through it inside the guard. request() reports each outcome to the watch before the answer
 * or failure reaches the caller. The guard learns from the client when a login is proven, and a
 * sibling's guard inherits that proof.
 */
#include "app/isapi/isapi_requests.h"

#include "app/isapi/write_answer.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// The sign is read before abs() drops it, and whole minutes are split into hours and minutes:
// -19800 seconds gives 330 minutes and "-05:30", and leftover seconds are dropped.
QString offsetOf(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

} // namespace

// The members are built in their declared order, so _config is whole when the client takes its
// credentials, and _guard gets a reference to a client that already exists.
IsapiRequests::IsapiRequests(DeviceConfig config, const AppServices& services,
                             std::shared_ptr<CertificateTrust> trust)
    : _config(std::move(config)),
      _services(services),
      _trust(std::move(trust)),
      _client(std::make_unique<DigestClient>(_config.username, _config.password, _trust)),
      _guard(_config, services, *_client)
{
    // The lambda holds this; the client it is handed to is owned by this object through _client.
    _client->setOnLoginProven([this] { _guard.loginProven(); });
}

std::unique_ptr<IsapiRequests> IsapiRequests::sibling() const
{
    // A new client and guard over the same config, services and trust, so the sibling opens a
    // connection of its own rather than sharing this one.
    auto sibling = std::make_unique<IsapiRequests>(_config, _services, _trust);
    if (_client->loginProven())
        sibling->_guard.provenBeside();
    return sibling;
}

QCoro::Task<HttpResponse> IsapiRequests::stream(QString path, StreamSink sink,
                                                std::chrono::milliseconds silence)
{
    // Captured by value: stream() is not a coroutine and returns at once, so references to its
    // parameters would dangle when the guard runs the action.
    return guarded<HttpResponse>([this, path, sink, silence] {
        return _client->stream(url(path), sink, silence);
    });
}

void IsapiRequests::close()
{
    _client->close();
}

void IsapiRequests::allowRetry()
{
    // The guard is opened and the client reset together, so the retry goes through both afresh.
    _guard.allowRetry();
    _client->reset();
}

QUrl IsapiRequests::url(const QString& path, const Query& query) const
{
    // The base URL's path is replaced; an empty query adds none. Each key and value is
    // percent-encoded and the pairs are joined with "&", so {"name","A&B"} becomes "name=A%26B".
    QUrl url(_config.baseUrl());
    url.setPath(path);
    if (!query.empty()) {
        // Encoded by hand: values such as names may hold "&", "=" or "+".
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        // The encoded bytes are all ASCII, so Latin-1 reads them unchanged, and StrictMode takes
        // the escapes as they stand.
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> IsapiRequests::request(QByteArray method, QString path, Query query,
                                                 QByteArray contentType,
                                                 std::optional<QByteArray> body,
                                                 std::optional<std::chrono::milliseconds> timeout,
                                                 RequestKind kind)
{
    // Accept is always sent; Content-Type only when the caller names one.
    DigestClient::Headers headers{{"Accept", "*/*"}};
    if (!contentType.isEmpty())
        headers.insert("Content-Type", contentType);
    // Holds the failure so that both catch branches share one report-and-rethrow path below.
    std::exception_ptr failure;
    try {
        auto sent = _client->send(std::move(method), url(path, query), std::move(headers),
                                  std::move(body), timeout, kind);
        HttpResponse response = co_await sent;
        // The watch hears null for any answer, whatever its status, since the terminal did answer.
        if (_outcomes)
            _outcomes(nullptr);
        co_return response;
    } catch (const TimeoutError&) {
        // Kept for the watch, but a request that carried its own timeout rethrows here, before the
        // watch is told.
        failure = std::current_exception();
        // A request given its own time waits on a person (a card or finger to present): its
        // running out says nothing about the terminal.
        if (timeout)
            throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (_outcomes)
        _outcomes(failure);
    // Rethrows the original exception, so callers still catch it by its own type.
    std::rethrow_exception(failure);
}

QCoro::Task<Json> IsapiRequests::json(QByteArray method, QString path, std::optional<Json> body,
                                      Query extraQuery)
{
    // The raw answer is turned into Json by jsonAnswer, which also judges whether it is a usable
    // answer.
    const HttpResponse response = co_await jsonExchange(std::move(method), std::move(path),
                                                         std::move(body), std::move(extraQuery));
    co_return jsonAnswer(response);
}

QCoro::Task<Json> IsapiRequests::search(QString path, Json body)
{
    const HttpResponse response = co_await searchExchange(std::move(path), std::move(body));
    co_return jsonAnswer(response);
}

QCoro::Task<HttpResponse> IsapiRequests::searchExchange(QString path, Json body)
{
    // Always a POST with no extra query; RequestKind::search marks it as a read rather than a
    // write.
    const QByteArray method("POST");
    const std::optional<Json> request(std::move(body));
    const Query none;
    co_return co_await jsonExchange(method, std::move(path), request, none, RequestKind::search);
}

QCoro::Task<HttpResponse> IsapiRequests::jsonExchange(QByteArray method, QString path,
                                                      std::optional<Json> body, Query extraQuery,
                                                      RequestKind kind)
{
    // format=json comes first and the caller's pairs follow, so {"FDID","1"} gives
    // "format=json&FDID=1". With no body, no Content-Type is sent either.
    Query query{{QStringLiteral("format"), QStringLiteral("json")}};
    query.insert(query.end(), extraQuery.begin(), extraQuery.end());
    std::optional<QByteArray> bytes;
    QByteArray contentType;
    if (body) {
        bytes = QByteArray::fromStdString(body->dump());
        contentType = "application/json";
    }
    co_return co_await request(std::move(method), std::move(path), std::move(query), contentType,
                                bytes, std::nullopt, kind);
}

QCoro::Task<> IsapiRequests::write(QByteArray method, QString path, Json body, Query extraQuery)
{
    const std::optional<Json> content(std::move(body));
    const HttpResponse answer =
        co_await jsonExchange(std::move(method), std::move(path), content, std::move(extraQuery));
    // Succeeds only when checkWriteAnswer finds the answer confirming the write.
    checkWriteAnswer(answer);
}

QCoro::Task<std::optional<QString>> IsapiRequests::localTime()
{
    return guarded<std::optional<QString>>([this]() -> QCoro::Task<std::optional<QString>> {
        // The terminal's answer is XML; a non-200 status or an empty localTime element both give
        // none rather than an error.
        const HttpResponse response =
            co_await request("GET", QStringLiteral("/ISAPI/System/time"));
        if (response.status != 200)
            co_return std::nullopt;
        const QString local =
            xmlElementText(QString::fromUtf8(response.body), QStringLiteral("localTime"));
        co_return local.isEmpty() ? std::nullopt : std::optional<QString>(local);
    });
}

QCoro::Task<QString> IsapiRequests::deviceOffset()
{
    // A copy: co_return of a non-const lvalue moves from it, which would empty the cache.
    if (_offset)
        co_return QString(*_offset);
    // This computer's offset is the starting value, kept when the terminal's time carries no
    // offset.
    QString offset = offsetOf(QDateTime::currentDateTime().offsetFromUtc());
    try {
        const auto local = co_await localTime();
        // Compiled once for every call. It matches an offset only at the very end, so
        // "...T08:30:00+08:00" gives "+08:00", and a time ending in "Z" gives "+00:00".
        static const QRegularExpression trailingOffset(QStringLiteral(R"([+-]\d\d:\d\d$)"));
        if (local) {
            const auto match = trailingOffset.match(*local);
            if (match.hasMatch())
                offset = match.captured();
            else if (local->endsWith(QLatin1Char('Z')))
                offset = QStringLiteral("+00:00");
        }
    } catch (const AuthFailedException&) {
        // A rejected login propagates and nothing is cached, so the next call reads the terminal
        // again.
        throw;
    } catch (const std::exception&) {
        // A terminal whose clock cannot be read gets this computer's offset.
    }
    // Cached whichever way it was found, including this computer's fallback, for the rest of this
    // client's life.
    _offset = offset;
    co_return offset;
}
