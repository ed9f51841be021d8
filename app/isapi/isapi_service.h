#pragma once

#include "app/errors.h"
#include "app/isapi/answer_lost.h"
#include "app/isapi/access_event.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/device_records.h"
#include "app/isapi/digest_client.h"
#include "app/isapi/login_lock.h"
#include "app/isapi/person_record.h"
#include "app/isapi/rejected_logins.h"
#include "app/isapi/search_page.h"
#include "app/models.h"

#include <QByteArray>
#include <QDate>
#include <QLockFile>
#include <QScopeGuard>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class FaceQueue;

// A new face photo was refused after the person's old one (if there was one) had been removed:
// the person has no photo now. The message is the terminal's reason for the refusal.
class FaceReplaceError : public DeviceException {
public:
    using DeviceException::DeviceException;
};

// The client of one terminal. Every public operation is asynchronous and runs inside the
// one-failed-login guard. Owned by the controller (or a short-lived probe) and closed by it.
class IsapiService {
public:
    using Query = std::vector<std::pair<QString, QString>>;

    explicit IsapiService(DeviceConfig config, std::shared_ptr<CertificateTrust> trust = nullptr);
    ~IsapiService();
    IsapiService(const IsapiService&) = delete;
    IsapiService& operator=(const IsapiService&) = delete;

    const DeviceConfig& config() const { return _config; }
    void close();
    void allowRetry();
    // Told the outcome of every request: null when the terminal answered (whatever it said),
    // else the failure. The connection's owner learns from it that the terminal went away.
    using OutcomeWatch = std::function<void(std::exception_ptr failure)>;
    void watchOutcomes(OutcomeWatch watch) { _outcomes = std::move(watch); }

    // ---- device operations
    QCoro::Task<DeviceInfo> deviceInfo();
    QCoro::Task<std::optional<QString>> deviceLocalTime();
    QCoro::Task<std::optional<SystemStatus>> systemStatus();
    QCoro::Task<DeviceCapacity> capacity();
    QCoro::Task<> doorCommand(QString cmd);

    // ---- people and credentials
    // The writes below are each sent once. Adds and uploads whose answer is lost are checked
    // against what the terminal then holds and count as done when it made them (see
    // _confirmed); AnswerLostError means the terminal may or may not have made the change.
    QCoro::Task<std::vector<PersonRecord>> allUsers();
    // The same with what the read got of the terminal's own total (search_page.h).
    QCoro::Task<SearchResult<PersonRecord>> userSearch();
    QCoro::Task<bool> personExists(QString employeeNo);
    QCoro::Task<> addUser(PersonDraft person);
    QCoro::Task<> modifyUser(PersonDraft person);
    QCoro::Task<> deleteUser(QString employeeNo);
    QCoro::Task<std::vector<QString>> cardsFor(QString employeeNo);
    QCoro::Task<SearchResult<QString>> cardSearch(QString employeeNo);
    QCoro::Task<std::map<QString, int>> cardCounts();
    // The employee number of the person who holds the card, or nothing when no one does.
    QCoro::Task<std::optional<QString>> cardHolder(QString cardNo);
    QCoro::Task<> addCard(QString employeeNo, QString cardNo);
    QCoro::Task<> deleteCard(QString cardNo);
    QCoro::Task<QString> captureCard();
    QCoro::Task<CapturedFinger> captureFingerprint(int fingerNo);
    QCoro::Task<> saveFingerprint(QString employeeNo, QString fingerData, int fingerNo);
    QCoro::Task<> deleteFingerprint(QString employeeNo, int fingerNo);
    QCoro::Task<std::vector<int>> fingerprintSlots(QString employeeNo, int expected);
    QCoro::Task<> uploadFace(QString employeeNo, QByteArray jpeg, bool replace);
    QCoro::Task<std::optional<QByteArray>> faceBytes(PersonRecord person);
    void clearFaceCache();

    // ---- access events
    QCoro::Task<EventResult> fetchEvents(QDate from, QDate to, int cap = 3000,
                                         QString employeeNo = {});
    // The `days` days up to `today`: today and yesterday whole, the days before them up to the
    // newest `cap` events.
    QCoro::Task<EventResult> recentEvents(QDate today, int days, int cap);

    // ---- request core, shared by the operations above and the backup reads
    QUrl _uri(const QString& path, const Query& query = {}) const;
    QCoro::Task<HttpResponse> _request(QByteArray method, QString path, Query query = {},
                                       QByteArray contentType = {},
                                       std::optional<QByteArray> body = std::nullopt,
                                       std::optional<std::chrono::milliseconds> timeout =
                                           std::nullopt,
                                       RequestKind kind = RequestKind::byMethod);
    QCoro::Task<Json> _json(QByteArray method, QString path, std::optional<Json> body = std::nullopt,
                            Query extraQuery = {});
    // The raw answer of a JSON request, for readers that take the text themselves.
    QCoro::Task<HttpResponse> _jsonExchange(QByteArray method, QString path,
                                            std::optional<Json> body = std::nullopt,
                                            Query extraQuery = {},
                                            RequestKind kind = RequestKind::byMethod);
    // A POST that only reads (a search): it goes again, as a GET does, when a closing kept-alive
    // connection loses its answer. Every other POST and PUT is a write and never goes twice.
    QCoro::Task<Json> _search(QString path, Json body);
    QCoro::Task<HttpResponse> _searchExchange(QString path, Json body);
    static Json _parseJson(const HttpResponse& response);
    static void _checkXml(const HttpResponse& response);
    static QString _tag(const QString& xml, const QString& name);
    static QString _describe(const Json& object, const HttpResponse& response);
    QCoro::Task<QString> _deviceOffset();
    // Runs `run` with the UTC offset its times carry on this terminal: the terminal's offset
    // while `*withOffset`, else "". Firmware differs: some refuse event search times with an
    // offset and others need one, some refuse validity times without. A refusal that names
    // one of `fields` flips the form for the life of this service and `run` goes once more.
    template <typename T>
    QCoro::Task<T> _inTimeForm(bool* withOffset, std::vector<const char*> fields,
                               std::function<QCoro::Task<T>(QString)> run);
    // Whether the terminal refused a request for the form of one of these time fields.
    static bool _timeRefused(const DeviceException& error, const std::vector<const char*>& fields);
    // Whether the terminal itself refused what was asked (an error answer below HTTP 500), as
    // opposed to an answer that could not be read or a failure of the terminal.
    static bool _refused(const DeviceException& error)
    {
        return error.statusCode() && *error.statusCode() < 500;
    }
    QString _credKey() const;
    // The login as the stored refusals name it: the saved entry's id (else host:port), and
    // the address, which two entries of one terminal share.
    RejectedLogins::Login _login() const;

    // Runs `action` inside the one-failed-login guard.
    template <typename T> QCoro::Task<T> _guard(std::function<QCoro::Task<T>()> action);
    // The photo link the face library gives for a person, when the person's record has none.
    QCoro::Task<std::optional<QString>> _lookupFaceUrl(QString employeeNo);

private:
    // The backup's event read learns the terminal's time form like the other event reads.
    friend class IsapiBackup;
    // A restore writes validity times in the form this terminal takes, as the user form does.
    friend class IsapiRestore;

    // Whether the stored refusals (of any run) hold this login; the operator's retry passes it.
    bool _rejectedBefore() const;
    // Refuses locally what is known to fail: these credentials refused before (in this run or
    // a stored one), or the account locked until a moment still to come.
    void _refuseKnownFailure() const;
    // Stores what the terminal's refusal tells later runs: the end of the account's lock, else
    // that the password is wrong.
    void _remember(const AuthFailedException& refusal) const;

    // ---- device operation helpers
    // One storage figure: the first integer under `keys` in a JSON read, none when the
    // terminal refuses the read.
    QCoro::Task<std::optional<qint64>> _intFrom(QString path, std::vector<const char*> keys,
                                                Query query = {});
    QCoro::Task<std::optional<qint64>> _eventTotal();
    static std::optional<qint64> _firstInt(const Json& value, const std::vector<const char*>& keys);
    static std::optional<CapacityItem> _item(std::optional<qint64> used, std::optional<qint64> max,
                                             std::optional<qint64> fallbackMax = std::nullopt);

    DeviceConfig _config;
    std::unique_ptr<DigestClient> _client;
    // This program's turn to log in to the terminal (LoginLock), held by the operation that
    // took it until the login is proven or its refusal stored.
    std::shared_ptr<QLockFile> _loginTurn;
    // Expires with this service, for the guard that waits for the turn.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::optional<QString> _offset;
    std::map<QString, QByteArray> _faceCache;
    std::shared_ptr<FaceQueue> _faceQueue; // made by the first face download
    bool _retryAllowed = false; // until the terminal rejects the login again
    bool _eventTimesWithOffset = true; // see _inTimeForm
    bool _validityWithOffset = false;
    OutcomeWatch _outcomes;

    // people and events helpers
    // Records read so far, and the total the terminal gave if any.
    using PageProgress = std::function<void(qsizetype, std::optional<qint64>)>;
    // Hands every card entry of the search to `take`, each card once, up to `cap`; the tally
    // says whether that was all the terminal said it holds.
    QCoro::Task<SearchTally> _cardPages(std::optional<QString> employeeNo, qsizetype cap,
                                       std::function<void(const Json&)> take,
                                       PageProgress onPage = {});
    QCoro::Task<EventResult> _eventPages(QString start, QString end, int major, int cap,
                                         QString employeeNo);
    // The UserInfo of one person exactly as the terminal holds it; none when it has no such
    // person.
    QCoro::Task<std::optional<Json>> _findUserInfo(QString employeeNo);
    // As above; a missing person raises DeviceException.
    QCoro::Task<Json> _userInfo(QString employeeNo);
    // Runs `write`. When its answer is lost (AnswerLostError), `made` reads whether the terminal
    // made the change: made counts as done, not made sends `write` once more. Raises
    // AnswerLostError when that cannot be told.
    QCoro::Task<> _confirmed(std::function<QCoro::Task<>()> write,
                             std::function<QCoro::Task<bool>()> made);
    QCoro::Task<bool> _personExists(QString employeeNo);
    QCoro::Task<bool> _hasFace(QString employeeNo);
    // A JSON write whose answer must say it was done (write_answer.h).
    QCoro::Task<> _write(QByteArray method, QString path, Json body, Query extraQuery = {});
    QCoro::Task<> _deleteFace(QString employeeNo);
    QCoro::Task<std::optional<QByteArray>> _downloadFace(std::optional<QString> url);
};

template <typename T>
QCoro::Task<T> IsapiService::_inTimeForm(bool* withOffset, std::vector<const char*> fields,
                                         std::function<QCoro::Task<T>(QString)> run)
{
    for (bool flipped = false;; flipped = true) {
        QString offset;
        if (*withOffset)
            offset = co_await _deviceOffset();
        try {
            co_return co_await run(offset);
        } catch (const DeviceException& refusal) {
            if (flipped || !_timeRefused(refusal, fields))
                throw;
        }
        *withOffset = !*withOffset;
    }
}

template <typename T>
QCoro::Task<T> IsapiService::_guard(std::function<QCoro::Task<T>()> action)
{
    const QString key = _credKey();
    _refuseKnownFailure();
    // Until the login is proven, one program at a time logs in to this terminal; an operation
    // of this service inside another finds the turn taken by it.
    std::shared_ptr<QLockFile> turn;
    const std::weak_ptr<int> alive = _life;
    const auto release = qScopeGuard([this, &turn, alive] {
        if (turn && !alive.expired() && _loginTurn == turn)
            _loginTurn.reset();
    });
    if (!_client->loginProven() && !_loginTurn) {
        auto taking = LoginLock::take(_login().address);
        std::unique_ptr<QLockFile> taken = co_await taking;
        if (alive.expired())
            throw HttpClientError(QStringLiteral("The connection to the device was closed."));
        if (!_client->loginProven() && !_loginTurn) {
            turn = std::move(taken);
            _loginTurn = turn;
        }
        // Whoever held the turn before stored what the terminal told it.
        _refuseKnownFailure();
    }
    try {
        co_return co_await action();
    } catch (const RejectedBeforeException&) {
        throw; // an inner guard refused: nothing new to store
    } catch (const AccountLockedException&) {
        throw;
    } catch (const AuthFailedException& refusal) {
        _retryAllowed = false;
        // Operations nest (the event total reads the clock): only the innermost one stores.
        if (rejectedCredentials().insert(key).second)
            _remember(refusal);
        throw;
    }
}
