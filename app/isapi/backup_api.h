#pragma once

#include "app/isapi/isapi_service.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

// The reads only a backup makes. They keep the terminal's records as it sent them, so that a
// restore can send them back unchanged; everything else reads records into our own types.
class IsapiBackup {
public:
    // (done, total); total none when the terminal does not say.
    using Progress = std::function<void(int, std::optional<int>)>;

    // Each event record as it is read, in the order read.
    using EventSink = std::function<void(const Json&)>;

    struct Events {
        int count = 0;
        bool truncated = false; // stopped at the cap or by a cancel while more were there
    };

    // Reading the most events a single backup takes.
    static constexpr int maxEvents = 500000;

    explicit IsapiBackup(IsapiService& service) : _service(service), _requests(service.requests()) {}

    QCoro::Task<std::vector<Json>> backupUsers(Progress onProgress);
    // A terminal that answers the search "No match" has no cards: an empty list.
    QCoro::Task<std::vector<Json>> backupCards(Progress onProgress);
    // The person's templates, finger by finger, stopping once `count` were found. What the
    // terminal says about slots it would not read goes to `note`.
    QCoro::Task<std::vector<Json>> backupFingerprints(QString employeeNo, int count,
                                                      std::function<void(QString)> note);
    // The records go to `onEvent` page by page rather than into one list: a long history held
    // as parsed records would cost far more memory than its text.
    QCoro::Task<Events> backupEvents(QDate from, QDate to, std::function<bool()> isCancelled,
                                     Progress onProgress, EventSink onEvent);
    // The person's photo; none when the terminal has none. Unlike the screens' cached read, a
    // terminal that fails to answer raises, so that a backup can tell lost contact from a
    // person without a photo, and an answer that is no JPEG raises NotAPhotoError.
    QCoro::Task<std::optional<QByteArray>> backupFace(PersonRecord person);
    // The most people the terminal holds as it reports it, for a restore to check its room; none
    // when it does not say. Unlike the capacity screen's figure, no stand-in is put for it.
    QCoro::Task<std::optional<qint64>> maxUsers();

private:
    QCoro::Task<Events> _eventPages(QString start, QString end, int major,
                                    std::function<bool()> isCancelled, Progress onProgress,
                                    EventSink onEvent);
    QCoro::Task<std::optional<QByteArray>> _download(QString url);

    IsapiService& _service;
    IsapiRequests& _requests;
};
