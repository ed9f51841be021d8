#pragma once

#include "app/isapi/certificate_trust.h"
#include "app/isapi/http_connection.h"
#include "app/isapi/http_response.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The HTTP client of one terminal: Digest login (MD5 or SHA-256, qop auth) with the challenge
// kept between requests, so that normally only the first request costs an extra exchange; a
// terminal that needs no login is recognised; after one rejection every request fails locally
// until reset(), because terminals lock accounts after a few failures. Requests go out strictly
// one after the other.
class DigestClient {
public:
    using Headers = QMap<QByteArray, QByteArray>;
    // Client nonces; the default draws 8 bytes from the system's secure random source.
    using CnonceSource = std::function<QByteArray()>;

    static constexpr std::chrono::milliseconds defaultTimeout{15000};
    static constexpr std::chrono::milliseconds connectTimeout{8000};
    // Far above any real answer; a terminal that sends more is misbehaving.
    static constexpr qint64 bodyLimit = 64LL * 1024 * 1024;

    // `trust` decides on HTTPS certificates (see CertificateTrust); without one only certificates
    // that pass the platform's verification are accepted. The scheme comes with each URI.
    DigestClient(QString username, QString password,
                 std::shared_ptr<CertificateTrust> trust = nullptr);
    ~DigestClient();
    DigestClient(const DigestClient&) = delete;
    DigestClient& operator=(const DigestClient&) = delete;

    // Queued behind every earlier send of this client. Answers of any status but 401 are
    // returned; a rejected login raises AuthFailedException, a terminal without a usable Digest
    // challenge DeviceException, and transport failures TimeoutError, SocketError, TlsError or
    // HttpClientError. A request that is not repeatable (HttpRequest) is never sent twice; when
    // its answer is lost it raises AnswerLostError.
    QCoro::Task<HttpResponse> send(QByteArray method, QUrl uri, Headers headers = {},
                                   std::optional<QByteArray> body = std::nullopt,
                                   std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                   RequestKind kind = RequestKind::byMethod);
    // Opens a stream (a GET whose answer never ends), queued as send() is: a successful answer
    // goes to `sink` as it arrives, and the returned answer (without its body) comes when the
    // stream ends. `silence` is how long it may go without a byte before it fails with
    // TimeoutError. Any other answer comes back whole, as from send().
    QCoro::Task<HttpResponse> stream(QUrl uri, StreamSink sink, std::chrono::milliseconds silence);
    // Forgets the login state so that the next request probes the terminal again.
    void reset();
    // Aborts the request in flight; pending and later requests fail.
    void close();

    void setCnonceSource(CnonceSource source);

    // Whether a login is no longer in question: the terminal took the password (or needs none)
    // and has not refused it since.
    bool loginProven() const;
    // Called whenever an answer shows the login is proven.
    void setOnLoginProven(std::function<void()> proven);

    // Why `username` cannot be sent, or none: it travels inside the Authorization header, where
    // a line break would end the header and let the name write headers of its own.
    static std::optional<QString> usernameProblem(const QString& username);

    struct State;

private:
    // Requests outlive neither the client's state nor their place in the queue: they hold the
    // state, so a client destroyed while a request is suspended leaves nothing dangling.
    std::shared_ptr<State> _state;
};
