/*
 * Issues `count` GETs one after another, each awaited before the next goes out. plainGets goes
 * through Qt's network manager with HTTP/2 switched off. plainConnectionGets goes through one
 * HttpConnection with the same time and body limits as the digest client. Both throw on an error
 * or an empty body and return how many were made before the deadline.
 */
#include "bench/plain_gets.h"

#include "app/isapi/digest_client.h"
#include "app/isapi/http_connection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include <stdexcept>

QCoro::Task<int> plainGets(std::shared_ptr<QNetworkAccessManager> http, QUrl url, int count,
                           QDeadlineTimer deadline)
{
    QNetworkRequest request(url);
    // Keeps the request on HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    int done = 0;
    for (; done < count && !deadline.hasExpired(); ++done) {
        // Owning the reply deletes it each turn, so replies do not pile up over the loop.
        std::unique_ptr<QNetworkReply> reply(http->get(request));
        co_await reply.get();
        if (reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty())
            throw std::runtime_error("plain GET failed");
    }
    co_return done;
}

QCoro::Task<int> plainConnectionGets(QUrl url, int count, QDeadlineTimer deadline)
{
    HttpConnection connection(nullptr);
    const ExchangeLimits limits{DigestClient::defaultTimeout, DigestClient::connectTimeout,
                                DigestClient::bodyLimit};
    int done = 0;
    for (; done < count && !deadline.hasExpired(); ++done) {
        HttpRequest request{"GET", url, {{"Accept", "*/*"}}, std::nullopt, RequestKind::byMethod};
        const HttpResponse response = co_await connection.exchange(std::move(request), limits);
        if (response.status != 200 || response.body.isEmpty())
            throw std::runtime_error("plain GET failed");
    }
    co_return done;
}
