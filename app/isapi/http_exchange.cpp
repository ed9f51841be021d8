#include "app/isapi/http_exchange.h"

#include "app/errors.h"
#include "app/isapi/transport_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace {

// What the reply's signal handlers learned; read once the reply has finished.
struct Watch {
    bool timedOut = false;
    bool oversized = false;
    std::exception_ptr refusal; // the certificate was not trusted
};

QString limitText(qint64 limit)
{
    return QStringLiteral("The device sent an answer larger than %1 MiB; it was not read.")
        .arg(limit / (1024 * 1024));
}

} // namespace

QCoro::Task<HttpResponse> httpExchange(QNetworkAccessManager* manager, QNetworkRequest request,
                                       QByteArray method, std::optional<QByteArray> body,
                                       std::shared_ptr<CertificateTrust> trust,
                                       ExchangeLimits limits)
{
    QNetworkReply* reply = body ? manager->sendCustomRequest(request, method, *body)
                                : manager->sendCustomRequest(request, method);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    auto watch = std::make_shared<Watch>();

    const auto expire = [reply, watch] {
        watch->timedOut = true;
        reply->abort();
    };
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, expire);
    deadline->start(limits.timeout);
    // Made only when a connection is opened: a kept-alive connection is reused for most requests.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                     [reply, expire, limits] {
                         auto* connecting = new QTimer(reply);
                         connecting->setSingleShot(true);
                         QObject::connect(connecting, &QTimer::timeout, reply, expire);
                         QObject::connect(reply, &QNetworkReply::requestSent, connecting,
                                          &QTimer::stop);
                         connecting->start(limits.connectTimeout);
                     });

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, watch, deadline, limits] {
                         deadline->start(limits.timeout); // the body gets a time-out of its own
                         const QVariant length =
                             reply->header(QNetworkRequest::ContentLengthHeader);
                         if (length.isValid() && length.toLongLong() > limits.bodyLimit) {
                             watch->oversized = true;
                             reply->abort();
                         }
                     });
    // The reply keeps what arrives until it is read whole at the end; only its size is watched.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, watch, limits] {
        if (reply->bytesAvailable() > limits.bodyLimit) {
            watch->oversized = true;
            reply->abort();
        }
    });
    // Terminals present self-signed certificates: when a trust decides, verification errors
    // are set aside and the certificate's fingerprint is judged once the handshake is done,
    // before anything is sent.
    if (trust)
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [reply] { reply->ignoreSslErrors(); });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, watch, trust] {
        if (!trust)
            return;
        const QByteArray der = reply->sslConfiguration().peerCertificate().toDer();
        try {
            trust->check(QString::fromLatin1(
                QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex()));
        } catch (...) {
            watch->refusal = std::current_exception();
            reply->abort();
        }
    });

    if (!reply->isFinished())
        co_await reply;
    deadline->stop();

    if (watch->refusal)
        std::rethrow_exception(watch->refusal);
    if (watch->oversized)
        throw DeviceException(limitText(limits.bodyLimit));
    if (watch->timedOut)
        throw TimeoutError(QStringLiteral("The device did not answer in time."));

    // Qt reports HTTP statuses such as 401 or 500 as errors too; those are answers. Anything
    // else (a connection lost mid-body included) is a transport failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    const bool answered = status.isValid() &&
                          (error == QNetworkReply::NoError || (error > 200 && error < 300) ||
                           error == QNetworkReply::ProtocolInvalidOperationError ||
                           (error > 400 && error < 500));
    if (!answered)
        throwTransportError(error, reply->errorString());
    HttpResponse response;
    response.body = reply->readAll();
    if (response.body.size() > limits.bodyLimit)
        throw DeviceException(limitText(limits.bodyLimit));
    response.status = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.insert(name.toLower(), value);
    co_return response;
}
