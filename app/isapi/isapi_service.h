#pragma once

#include "app/errors.h"
#include "app/isapi/answer_lost.h"
#include "app/isapi/access_event.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/device_records.h"
#include "app/isapi/isapi_requests.h"
#include "app/isapi/person_record.h"
#include "app/isapi/search_page.h"
#include "app/device_config.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FaceQueue;

// A new face photo was refused after the person's old one (if there was one) had been removed:
// the person has no photo now. The message is the terminal's reason for the refusal.
class FaceReplaceError : public DeviceException {
public:
    using DeviceException::DeviceException;
};

// The client of one terminal. Every public operation is asynchronous and runs inside the
// one-failed-login guard (IsapiRequests). Owned by the controller (or a short-lived probe)
// and closed by it.
class IsapiService {
public:
    using Query = IsapiRequests::Query;

    IsapiService(DeviceConfig config, const AppServices& services,
                 std::shared_ptr<CertificateTrust> trust = nullptr);
    ~IsapiService();
    IsapiService(const IsapiService&) = delete;
    IsapiService& operator=(const IsapiService&) = delete;

    const DeviceConfig& config() const { return _requests.config(); }
    void close() { _requests.close(); }
    void allowRetry() { _requests.allowRetry(); }
    using OutcomeWatch = IsapiRequests::OutcomeWatch;
    void watchOutcomes(OutcomeWatch watch) { _requests.watchOutcomes(std::move(watch)); }

    // ---- device operations
    QCoro::Task<DeviceInfo> deviceInfo();
    QCoro::Task<std::optional<QString>> deviceLocalTime() { return _requests.localTime(); }
    QCoro::Task<std::optional<SystemStatus>> systemStatus();
    QCoro::Task<DeviceCapacity> capacity();
    QCoro::Task<> doorCommand(QString cmd);

    // ---- people and credentials
    // The writes below are each sent once. Adds and uploads whose answer is lost are checked
    // against what the terminal then holds and count as done when it made them (see
    // _confirmed); AnswerLostError means the terminal may or may not have made the change.
    // `onPage`, when given, sees the people read so far after each page, so that a page can
    // show its first rows while the rest are read.
    using PeopleSoFar = std::function<void(const std::vector<PersonRecord>&)>;
    QCoro::Task<std::vector<PersonRecord>> allUsers(PeopleSoFar onPage = {});
    // The same with what the read got of the terminal's own total (search_page.h).
    QCoro::Task<SearchResult<PersonRecord>> userSearch(PeopleSoFar onPage = {});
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
    // The events from `from` (the terminal's local time) on, however many: what a follower of
    // the terminal's events missed while it was not connected.
    QCoro::Task<EventResult> eventsSince(QDateTime from);
    // The `days` days up to `today`: today and yesterday whole, the days before them up to the
    // newest `cap` events.
    QCoro::Task<EventResult> recentEvents(QDate today, int days, int cap);

    // The photo link the face library gives for a person, when the person's record has none.
    QCoro::Task<std::optional<QString>> faceUrl(QString employeeNo);

    // The requests every operation goes through, for the backup's and restore's operations.
    IsapiRequests& requests() { return _requests; }

private:
    // The backup reads cards and the user limit through the same pages and figures.
    friend class IsapiBackup;

    // ---- device operation helpers
    // One storage figure: the first integer under `keys` in a JSON read, none when the
    // terminal refuses the read.
    QCoro::Task<std::optional<qint64>> _intFrom(QString path, std::vector<const char*> keys,
                                                Query query = {});
    QCoro::Task<std::optional<qint64>> _eventTotal();
    static std::optional<qint64> _firstInt(const Json& value, const std::vector<const char*>& keys);
    static std::optional<CapacityItem> _item(std::optional<qint64> used, std::optional<qint64> max,
                                             std::optional<qint64> fallbackMax = std::nullopt);

    IsapiRequests _requests;
    std::map<QString, QByteArray> _faceCache;
    std::shared_ptr<FaceQueue> _faceQueue; // made by the first face download

    // people and events helpers
    // Records read so far, and the total the terminal gave if any.
    using PageProgress = std::function<void(qsizetype, std::optional<qint64>)>;
    // Hands every card entry of the search to `take`, each card once, up to `cap`; the tally
    // says whether that was all the terminal said it holds.
    QCoro::Task<SearchTally> _cardPages(std::optional<QString> employeeNo, qsizetype cap,
                                       std::function<void(const Json&)> take,
                                       PageProgress onPage = {});
    QCoro::Task<EventResult> _eventsBetween(QDateTime from, QDateTime to, int cap,
                                            QString employeeNo);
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
    // The photo link, outside the guard (see faceUrl).
    QCoro::Task<std::optional<QString>> _lookupFaceUrl(QString employeeNo);
    QCoro::Task<> _deleteFace(QString employeeNo);
    QCoro::Task<std::optional<QByteArray>> _downloadFace(std::optional<QString> url);
};
