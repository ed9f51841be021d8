#pragma once

#include "app/isapi/answer_checks.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/digest_client.h"
#include "app/isapi/login_guard.h"
#include "app/device_config.h"
#include "app/platform/app_services.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The form one kind of time takes on this terminal: with the terminal's UTC offset or
// without. Firmware differs: some refuse event search times with an offset and others need
// one, some refuse validity times without. A refusal that names one of `fields` flips it.
struct TimeForm {
    bool withOffset;
    std::vector<const char*> fields;
};

// The requests of one terminal's client, shared by every operation on it: the URL and the
// JSON, search and write forms, the answers' checks, the login guard every operation runs in,
// and the time forms learnt from the terminal. Operations are small classes over it.
class IsapiRequests {
public:
    using Query = std::vector<std::pair<QString, QString>>;
    // Told the outcome of every request: null when the terminal answered (whatever it said),
    // else the failure. The connection's owner learns from it that the terminal went away.
    using OutcomeWatch = std::function<void(std::exception_ptr failure)>;

    IsapiRequests(DeviceConfig config, const AppServices& services,
                  std::shared_ptr<CertificateTrust> trust);
    IsapiRequests(const IsapiRequests&) = delete;
    IsapiRequests& operator=(const IsapiRequests&) = delete;

    const DeviceConfig& config() const { return _config; }
    // The requests of the same terminal over a connection of their own, with the same login
    // and the same guard over it: for a stream, which holds its connection for as long as it
    // lasts.
    std::unique_ptr<IsapiRequests> sibling() const;
    // Aborts the request in flight; pending and later requests fail.
    void close();
    // The operator's retry after a rejected login (LoginGuard::allowRetry).
    void allowRetry();
    void watchOutcomes(OutcomeWatch watch) { _outcomes = std::move(watch); }

    // Runs `action` inside the one-failed-login guard.
    template <typename T> QCoro::Task<T> guarded(std::function<QCoro::Task<T>()> action)
    {
        return _guard.run<T>(std::move(action));
    }

    QUrl url(const QString& path, const Query& query = {}) const;
    QCoro::Task<HttpResponse> request(QByteArray method, QString path, Query query = {},
                                      QByteArray contentType = {},
                                      std::optional<QByteArray> body = std::nullopt,
                                      std::optional<std::chrono::milliseconds> timeout =
                                          std::nullopt,
                                      RequestKind kind = RequestKind::byMethod);
    // A stream at `path` (DigestClient::stream), inside the guard.
    QCoro::Task<HttpResponse> stream(QString path, StreamSink sink,
                                     std::chrono::milliseconds silence);
    QCoro::Task<Json> json(QByteArray method, QString path, std::optional<Json> body = std::nullopt,
                           Query extraQuery = {});
    // The raw answer of a JSON request, for readers that take the text themselves.
    QCoro::Task<HttpResponse> jsonExchange(QByteArray method, QString path,
                                           std::optional<Json> body = std::nullopt,
                                           Query extraQuery = {},
                                           RequestKind kind = RequestKind::byMethod);
    // A POST that only reads (a search): it goes again, as a GET does, when a closing kept-alive
    // connection loses its answer. Every other POST and PUT is a write and never goes twice.
    QCoro::Task<Json> search(QString path, Json body);
    QCoro::Task<HttpResponse> searchExchange(QString path, Json body);
    // A JSON write whose answer must say it was done (write_answer.h).
    QCoro::Task<> write(QByteArray method, QString path, Json body, Query extraQuery = {});

    // The terminal's clock as it writes it; none when it does not say.
    QCoro::Task<std::optional<QString>> localTime();
    // The UTC offset the terminal's clock carries ("+02:00"), read once per client; this
    // computer's when the terminal's clock cannot be read.
    QCoro::Task<QString> deviceOffset();

    // Runs `run` with the UTC offset its times carry on this terminal: the terminal's offset
    // while the form has one, else "". A refusal of the form flips it for the life of this
    // client and `run` goes once more.
    template <typename T>
    QCoro::Task<T> inTimeForm(TimeForm& form, std::function<QCoro::Task<T>(QString)> run);
    TimeForm& eventTimes() { return _eventTimes; }
    TimeForm& validityTimes() { return _validityTimes; }

private:
    DeviceConfig _config;
    AppServices _services;
    std::shared_ptr<CertificateTrust> _trust;
    std::unique_ptr<DigestClient> _client;
    LoginGuard _guard;
    std::optional<QString> _offset;
    TimeForm _eventTimes{true, {"startTime", "endTime"}};
    TimeForm _validityTimes{false, {"beginTime", "endTime"}};
    OutcomeWatch _outcomes;
};

template <typename T>
QCoro::Task<T> IsapiRequests::inTimeForm(TimeForm& form,
                                         std::function<QCoro::Task<T>(QString)> run)
{
    for (bool flipped = false;; flipped = true) {
        QString offset;
        if (form.withOffset)
            offset = co_await deviceOffset();
        try {
            co_return co_await run(offset);
        } catch (const DeviceException& refusal) {
            if (flipped || !timeFormRefused(refusal, form.fields))
                throw;
        }
        form.withOffset = !form.withOffset;
    }
}
