/*
 * Reads one terminal into a backup file. run fetches device details, then, for a scope with users,
 * the user list, every card and, per person, fingerprints and the face photo; then attendance
 * events over the chosen period for a scope with attendance, and the locally stored shifts for a
 * full backup. Each step fills a BackupContent and adds counts, gaps and user-facing warnings to a
 * BackupResult; the manifest is built from those last, and packing runs in a worker thread.
 * Cancellation is checked between steps and throws BackupCancelled, and eight failed person reads
 * in a row end the run as lost contact.
 */
#include "app/backup/backup_service.h"

#include "app/backup/backup_format.h"
#include "app/backup/in_worker.h"
#include "app/isapi/backup_api.h"
#include "app/isapi/json_read.h"
#include "app/isapi/photo_answer.h"
#include "app/platform/app_services.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// A listing read page by page, and the total the terminal said it holds, to tell what the
// listing left out. A last page past the end may say 0: the largest total a page gave counts.
class Listing {
public:
    // Wraps a progress callback so that each total it passes is remembered as well as forwarded;
    // report receives the same arguments unchanged.
    IsapiBackup::Progress progress(IsapiBackup::Progress report)
    {
        // The callback captures this, so the Listing must outlive every call made through it.
        return [this, report = std::move(report)](int done, std::optional<int> total) {
            if (total && (!_reported || *total > *_reported))
                _reported = total;
            report(done, total);
        };
    }
    std::optional<int> reported() const { return _reported; }
    // How many the terminal reported beyond the `listed` it gave.
    int missing(size_t listed) const
    {
        // A reported 120 with 115 listed gives 5; listing more than was reported gives 0, and with
        // no total ever reported nothing counts as missing.
        return _reported ? std::max(0, *_reported - int(listed)) : 0;
    }

private:
    std::optional<int> _reported;
};

// Failed person reads in a row that mean the terminal is gone rather than one record is bad.
constexpr int maxFailuresInRow = 8;

QString peopleCount(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

// Names at most 15 people and counts the rest: with 20 labels the text names 15 and ends with "
// and 5 more.".
QString unreadWarning(const QString& prefix, const QStringList& labels)
{
    const int n = int(labels.size());
    QString text = prefix + QStringLiteral(" for ") + peopleCount(n) +
                   QStringLiteral(" could not be read: ") +
                   labels.mid(0, 15).join(QStringLiteral(", "));
    if (n > 15)
        text += QStringLiteral(" and ") + QString::number(n - 15) + QStringLiteral(" more");
    return text + QLatin1Char('.');
}

Json textOrNull(const std::optional<QString>& text)
{
    // A person without a photo gets "face": null, which readEntries reads as no face.
    return text ? Json(sstr(*text)) : Json(nullptr);
}

// Counts failed reads in a row across people; the eighth ends the run.
class FailureRun {
public:
    void succeeded() { _count = 0; }
    // The count resets on any success, so failures scattered among good reads never end the run;
    // only the eighth failure in a row throws.
    void failed()
    {
        if (++_count >= maxFailuresInRow)
            throw DeviceException(BackupService::lostContactText());
    }

private:
    int _count = 0;
};

} // namespace

BackupService::BackupService(IsapiService& service, LocalShiftRepository shifts,
                             ShiftSeed workRule, std::shared_ptr<const Clock> clock)
    : _service(service), _shifts(std::move(shifts)), _workRule(std::move(workRule)),
      _clock(std::move(clock))
{
    // The clock falls back to the application's and then to the system clock, so _clock is never
    // null after construction.
    if (!_clock)
        _clock = AppServices::instance().clock;
    if (!_clock)
        _clock = std::make_shared<SystemClock>();
}

QString BackupService::lostContactText()
{
    return QStringLiteral("Lost contact with the terminal part way through. Check that it is on "
                          "and reachable, then run the backup again.");
}

QCoro::Task<BackupResult> BackupService::run(BackupOptions options,
                                             std::shared_ptr<BackupCancel> cancel,
                                             std::function<void(BackupProgress)> onProgress)
{
    // check runs between steps, so a cancel takes effect at the next step boundary rather than
    // during a request.
    const auto check = [cancel] {
        if (cancel->cancelled())
            throw BackupCancelled();
    };
    // Makes a progress callback that reports under a fixed label.
    const auto reporter = [onProgress](QString label) {
        return [onProgress, label](int done, std::optional<int> total) {
            onProgress({label, done, total});
        };
    };
    const QDateTime now = _clock->now();
    const DeviceConfig& config = _service.config();
    IsapiBackup api(_service);
    BackupResult result;
    BackupContent content;

    onProgress({QStringLiteral("Reading device details"), 0, std::nullopt});
    std::optional<DeviceInfo> info;
    // Device details are optional: a failure is kept as a warning, and the manifest then gets null
    // for model, serial, MAC and firmware.
    try {
        info = co_await _service.deviceInfo();
    } catch (const DeviceException& error) {
        result.warnings << QStringLiteral("Device details could not be read: ") + error.message();
    }
    check();

    if (scopeHasUsers(options.scope)) {
        onProgress({QStringLiteral("Reading users"), 0, std::nullopt});
        Listing userListing;
        // A failure of the user list is not caught here, so it ends the whole run, unlike a
        // failure of the cards below.
        std::vector<Json> users = co_await api.backupUsers(
            userListing.progress(reporter(QStringLiteral("Reading users"))));
        check();
        // Assigned and tested in one step: 500 reported and 480 listed records 20 missing people
        // and adds a warning.
        if ((result.gaps.people = userListing.missing(users.size())) > 0)
            result.warnings << QStringLiteral("The terminal reported %1 people but listed only %2 "
                                              "different ones, so %3 are not in this backup.")
                                   .arg(*userListing.reported())
                                   .arg(users.size())
                                   .arg(result.gaps.people);

        onProgress({QStringLiteral("Reading cards"), 0, std::nullopt});
        std::map<QString, Json> cardsOf; // employee number → the person's card records
        // A failed card listing marks cardsUnread and leaves every person with an empty card list,
        // rather than ending the run.
        try {
            Listing cardListing;
            const std::vector<Json> cards = co_await api.backupCards(
                cardListing.progress(reporter(QStringLiteral("Reading cards"))));
            if ((result.gaps.cards = cardListing.missing(cards.size())) > 0)
                result.warnings << QStringLiteral("The terminal reported %1 cards but gave only "
                                                  "%2, so %3 are not in this backup.")
                                       .arg(*cardListing.reported())
                                       .arg(cards.size())
                                       .arg(result.gaps.cards);
            for (const Json& card : cards) {
                const Json& owner = jsonMember(card, "employeeNo");
                // Cards without an owner's employee number cannot be attached to a person and are
                // left out of the backup and the count.
                if (!owner.is_string() || owner.get_ref<const std::string&>().empty())
                    continue;
                // Indexing creates a null entry for a new owner, so it is made an array before the
                // first card is added.
                Json& list = cardsOf[jsonText(owner)];
                if (list.is_null())
                    list = Json::array();
                list.push_back(card);
                ++result.cards;
            }
        } catch (const DeviceException& error) {
            result.gaps.cardsUnread = true;
            result.warnings << QStringLiteral("Cards could not be read, so none are in this backup: ") +
                                   error.message();
        }
        check();

        QStringList faceFailures;
        QStringList fingerFailures;
        QStringList notes;
        // Each message is kept once, so one reply the terminal gives for many people is reported
        // once.
        const std::function<void(QString)> note = [&notes](QString text) {
            if (!notes.contains(text))
                notes << text;
        };
        FailureRun failures;
        Json items = Json::array();
        // The loop moves each user out of users as it builds its item, so users must not be read
        // again after it.
        const int total = int(users.size());
        for (int i = 0; i < total; ++i) {
            check();
            const PersonRecord person = PersonRecord::fromJson(users[size_t(i)]);
            const QString label = personLabel(person.name, person.employeeNo);
            onProgress({QStringLiteral("Reading face photos"), i, total});

            std::vector<Json> templates;
            // Fingerprints are read only when asked for and when the person has at least one; a
            // read that returns fewer than numOfFP names the person as failed but still resets the
            // failure run.
            if (options.fingerprintsIncluded && person.numOfFP >= 1) {
                try {
                    templates =
                        co_await api.backupFingerprints(person.employeeNo, person.numOfFP, note);
                    if (int(templates.size()) < person.numOfFP)
                        fingerFailures << label;
                    failures.succeeded();
                } catch (const AuthFailedException&) {
                    throw;
                } catch (const VantiroError& error) {
                    // A terminal that stopped answering fails as a socket or a time-out rather
                    // than in its own words; both count towards lost contact.
                    fingerFailures << label;
                    note(error.message());
                    failures.failed();
                }
                // Missing templates are counted per person: numOfFP 3 with 1 read adds 2 to the
                // gap, and a failed read adds all 3.
                result.gaps.fingerprints += std::max(0, person.numOfFP - int(templates.size()));
            }

            std::optional<QString> face;
            if (person.numOfFace >= 1) {
                try {
                    const std::optional<QByteArray> photo = co_await api.backupFace(person);
                    if (photo) {
                        // Positions start at 1 and follow the order of the user list.
                        face = faceEntryName(i + 1, person.employeeNo);
                        content.faces.emplace_back(*face, *photo);
                        ++result.faces;
                    } else {
                        faceFailures << label;
                    }
                    failures.succeeded();
                } catch (const AuthFailedException&) {
                    throw;
                } catch (const NotAPhotoError&) {
                    faceFailures << label; // the terminal answered, just not with a photo
                    failures.succeeded();
                } catch (const VantiroError&) {
                    faceFailures << label;
                    failures.failed();
                }
                // Every person with a face on the terminal but no photo in the backup adds one
                // gap, whatever the cause.
                if (!face)
                    ++result.gaps.faces;
            }

            const auto personCards = cardsOf.find(person.employeeNo);
            std::vector<QString> cardNumbers;
            if (personCards != cardsOf.end())
                for (const Json& card : personCards->second)
                    cardNumbers.push_back(jsonText(card, "cardNo"));
            content.userRows.push_back(
                userCsvRow(person, face.has_value(), int(templates.size()), cardNumbers));
            result.fingerprints += int(templates.size());
            Json item = Json::object();
            // The user and its card records are moved, not copied, into the item.
            item["user"] = std::move(users[size_t(i)]);
            item["cards"] = personCards != cardsOf.end() ? std::move(personCards->second)
                                                         : Json::array();
            item["fingerprints"] = std::move(templates);
            item["face"] = textOrNull(face);
            items.push_back(std::move(item));
        }
        if (!faceFailures.isEmpty())
            result.warnings << unreadWarning(QStringLiteral("The face photo"), faceFailures);
        if (!fingerFailures.isEmpty())
            result.warnings << unreadWarning(QStringLiteral("Fingerprints"), fingerFailures);
        // The terminal's own messages are shown only when some fingerprints failed, and at most
        // five of them.
        if (!fingerFailures.isEmpty() && !notes.isEmpty())
            result.warnings << QStringLiteral("What the terminal said about fingerprints: ") +
                                   notes.mid(0, 5).join(QStringLiteral(" | "));
        content.users = std::move(items);
        // The count is of every listed person, including those whose face or fingerprints could
        // not be read.
        result.users = total;
    }

    check();
    bool truncated = false;
    if (scopeHasAttendance(options.scope)) {
        // The attendance period runs from the start periodFrom gives for the chosen period up to
        // today, both as dates.
        content.eventsFrom = periodFrom(options.period, now).date();
        content.eventsTo = now.date();
        onProgress({QStringLiteral("Reading attendance"), 0, std::nullopt});
        const std::function<bool()> cancelled = [cancel] { return cancel->cancelled(); };
        const IsapiBackup::Progress eventsRead = reporter(QStringLiteral("Reading attendance"));
        // Events are written into content as they arrive through keep, so only their text is held,
        // not a list of parsed records.
        content.events.emplace();
        const IsapiBackup::EventSink keep = [&content](const Json& event) {
            content.events->add(event);
        };
        // Cancellation is passed in as a function so the event read itself can stop; check
        // afterwards then throws.
        const IsapiBackup::Events read = co_await api.backupEvents(
            content.eventsFrom, content.eventsTo, cancelled, eventsRead, keep);
        check();
        truncated = read.truncated;
        result.gaps.eventsCut = truncated;
        if (truncated)
            result.warnings << QStringLiteral(
                "The attendance history is longer than this backup reads in one go, so the "
                "oldest scans are missing. Back up shorter periods to get all of them.");
        result.events = read.count;
    }

    if (options.scope == BackupScope::everything) {
        onProgress({QStringLiteral("Saving shifts and settings"), 0, std::nullopt});
        // Without stored shifts, the initial shifts made from the work rule go into the backup
        // instead.
        std::optional<ShiftData> stored = co_await _shifts.load(config.id);
        const ShiftData data =
            stored ? *stored
                   : ShiftData::initial(_workRule.graceMinutes, _workRule.startMinutes,
                                        _workRule.workDays);
        // Work days are sorted so the document lists them in a fixed order whatever the order of
        // the rule's set.
        std::vector<int> workDays(_workRule.workDays.begin(), _workRule.workDays.end());
        std::sort(workDays.begin(), workDays.end());
        Json doc = {{"formatVersion", 1}, {"deviceId", sstr(config.id)}};
        const Json shiftDoc = data.toJson();
        // The shift document's members are merged into doc and would replace formatVersion or
        // deviceId if it had members of those names; workRule is set afterwards and always wins.
        for (const auto& [key, value] : shiftDoc.items())
            doc[key] = value;
        doc["workRule"] = {{"startMinutes", _workRule.startMinutes},
                           {"graceMinutes", _workRule.graceMinutes},
                           {"workDays", workDays}};
        content.shifts = std::move(doc);
        result.shifts = int(data.shifts.size());
    }

    check();
    // The file name and createdAt both use now, the run's start time, so they agree.
    result.fileName = backupFileName(config.name, options.scope, now);
    // Reads one member of DeviceInfo, or null when the details could not be read.
    const auto field = [&info](QString DeviceInfo::*member) {
        return info ? Json(sstr((*info).*member)) : Json(nullptr);
    };
    Json manifest = {{"format", backupFormatName},
                     {"formatVersion", backupFormatVersion},
                     {"createdAt", sstr(manifestTime(now))},
                     {"scope", sstr(scopeName(options.scope))},
                     {"device",
                      {{"name", sstr(config.name)},
                       {"address", sstr(config.host)},
                       {"model", field(&DeviceInfo::model)},
                       {"serial", field(&DeviceInfo::serial)},
                       {"mac", field(&DeviceInfo::mac)},
                       {"firmware", field(&DeviceInfo::firmware)}}}};
    // attendancePeriod is present only for a scope with attendance.
    if (content.events)
        manifest["attendancePeriod"] = {
            {"from", sstr(content.eventsFrom.toString(QStringLiteral("yyyy-MM-dd")))},
            {"to", sstr(content.eventsTo.toString(QStringLiteral("yyyy-MM-dd")))},
            {"truncated", truncated}};
    manifest["counts"] = {{"users", result.users},   {"faces", result.faces},
                          {"fingerprints", result.fingerprints}, {"cards", result.cards},
                          {"events", result.events}, {"shifts", result.shifts}};
    manifest["fingerprintsIncluded"] = options.fingerprintsIncluded;
    // Every warning gathered by now is copied in, so the file records the same warnings the result
    // returns.
    Json warnings = Json::array();
    for (const QString& warning : result.warnings)
        warnings.push_back(sstr(warning));
    manifest["warnings"] = std::move(warnings);
    content.manifest = std::move(manifest);

    onProgress({QStringLiteral("Packing the backup file"), 0, std::nullopt});
    // The content is moved into the worker and freed there: freeing a hundred thousand event
    // records takes longer than the event loop may stop.
    QCoro::Task<QByteArray> packing =
        inWorker([content = std::move(content)]() mutable { return packBackup(std::move(content)); });
    result.bytes = co_await std::move(packing);
    // A cancel during packing still throws here, and the packed bytes are dropped.
    check();
    co_return result;
}
