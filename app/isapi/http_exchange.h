#pragma once

#include "app/isapi/certificate_trust.h"
#include "app/isapi/digest_client.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

struct ExchangeLimits {
    std::chrono::milliseconds timeout;        // for the head, then again for the body
    std::chrono::milliseconds connectTimeout; // for a new connection (and its TLS handshake)
    qint64 bodyLimit;
};

// One HTTP exchange with its whole body: time-outs, the body cap and the certificate decision.
// The caller keeps `manager` alive until the task completes. Any HTTP status is a response;
// failures raise the transport errors, DeviceException for an oversized body, or the trust's
// own refusal.
QCoro::Task<HttpResponse> httpExchange(QNetworkAccessManager* manager, QNetworkRequest request,
                                       QByteArray method, std::optional<QByteArray> body,
                                       std::shared_ptr<CertificateTrust> trust,
                                       ExchangeLimits limits);
