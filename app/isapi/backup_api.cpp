/*
 * Makes the reads of a backup, each wrapped in _requests.guarded, and keeps records as the
 * terminal's JSON. User and event searches page with one search ID per read, advancing
 * searchResultPosition by each page's length until morePages says to stop or a cap is reached,
 * with SeenKeys dropping entries a terminal sends again. Cards go through the service's card
 * paging, fingerprints are asked slot by slot, and photos are fetched by the path of their link
 * from the configured terminal.
 */
#include "app/isapi/backup_api.h"

#include "app/isapi/json_read.h"
#include "app/isapi/photo_answer.h"
#include "app/isapi/search_page.h"

#include <QLocale>
#include <QUrlQuery>

#include <map>

namespace {

// Far beyond the largest terminal's memory: a terminal that keeps paging past it misbehaves.
constexpr qsizetype maxRecords = 100000;
// Anything shorter is an error page or a placeholder, not a photo.
constexpr qsizetype minPhotoBytes = 100;

bool mentionsEmptySlot(const QString& text)
{
    // Case-insensitive; a refusal in these words means the slot is empty, which is not worth a
    // note.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("nofp")) || lower.contains(QLatin1String("no match")) ||
           lower.contains(QLatin1String("not exist"));
}

QString rangeTime(QDate day, QTime time, const QString& offset)
{
    // A fixed English locale keeps the digits and format the same whatever the system locale; the
    // offset text is appended unchanged, so an empty offset leaves the time without a zone.
    return QLocale(QLocale::English, QLocale::UnitedStates)
               .toString(QDateTime(day, time), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           offset;
}

std::optional<int> totalOf(const Json& root)
{
    // None when totalMatches is missing or does not read as an int.
    return jsonInt(jsonMember(root, "totalMatches"));
}

// Appends the page's entries whose `key` did not come before.
void appendFresh(std::vector<Json>& out, const Json& root, const char* listKey, const char* key,
                 SeenKeys& seen)
{
    // The caller gives morePages the count this adds, so a page holding only repeats counts as no
    // new users.
    for (const Json* entry : searchEntries(root, listKey))
        if (seen.fresh(jsonText(*entry, key)))
            out.push_back(*entry);
}

} // namespace

QCoro::Task<std::vector<Json>> IsapiBackup::backupUsers(Progress onProgress)
{
    return _requests.guarded<std::vector<Json>>([this, onProgress]() -> QCoro::Task<std::vector<Json>> {
        // The same search ID goes with every page of this read.
        const std::string searchId = sstr(newSearchId());
        std::vector<Json> users;
        SeenKeys seen;
        qsizetype position = 0;
        for (;;) {
            const Json body = {{"UserInfoSearchCond",
                                {{"searchID", searchId},
                                 {"searchResultPosition", position},
                                 {"maxResults", 30}}}};
            const Json answer = co_await _requests.search(
                QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"), body);
            const Json& root = searchRoot(answer, "UserInfoSearch");
            const qsizetype length = pageLength(root, "UserInfo");
            const size_t before = users.size();
            appendFresh(users, root, "UserInfo", "employeeNo", seen);
            const std::optional<int> total = totalOf(root);
            onProgress(int(users.size()), total);
            // Advances by the page's length, not by the fresh count, so a page of repeats still
            // moves the read forward.
            position += length;
            if (!morePages(qsizetype(users.size() - before), position, total,
                           jsonText(root, "responseStatusStrg")))
                break;
            // Checked only after morePages wants another page; past the cap the whole read fails
            // instead of returning what it has.
            if (position >= maxRecords)
                throw DeviceException(
                    QStringLiteral("The device keeps sending users beyond %1.").arg(maxRecords));
        }
        co_return users;
    });
}

QCoro::Task<std::vector<Json>> IsapiBackup::backupCards(Progress onProgress)
{
    return _requests.guarded<std::vector<Json>>([this, onProgress]() -> QCoro::Task<std::vector<Json>> {
        std::vector<Json> cards;
        const std::function<void(const Json&)> take = [&cards](const Json& card) {
            cards.push_back(card);
        };
        const IsapiService::PageProgress read = [onProgress](qsizetype done,
                                                             std::optional<qint64> total) {
            // Clamping the total to maxRecords keeps the int conversion from overflowing and the
            // progress from aiming past the cap.
            onProgress(int(done), total ? std::optional<int>(int(std::min<qint64>(*total, maxRecords)))
                                        : std::nullopt);
        };
        co_await _service._cardPages(std::nullopt, maxRecords, take, read);
        co_return cards;
    });
}

QCoro::Task<std::vector<Json>> IsapiBackup::backupFingerprints(QString employeeNo, int count,
                                                               std::function<void(QString)> note)
{
    return _requests.guarded<std::vector<Json>>([this, employeeNo, count,
                                              note]() -> QCoro::Task<std::vector<Json>> {
        // Keyed by finger number: a finger reported twice keeps the later record.
        std::map<int, Json> kept;
        // Asks each of the ten slots in turn, one request per slot.
        for (int finger = 1; finger <= 10; ++finger) {
            Json answer;
            try {
                const Json body = {{"FingerPrintCond",
                                    {{"searchID", "1"},
                                     {"employeeNo", sstr(employeeNo)},
                                     {"cardReaderNo", 1},
                                     {"fingerPrintID", finger}}}};
                answer = co_await _requests.search(
                    QStringLiteral("/ISAPI/AccessControl/FingerPrintUpload"), body);
            } catch (const DeviceException& error) {
                // Only DeviceException is caught: a refused slot is skipped (noted unless it says
                // the slot is empty), while any other failure ends the whole backup.
                if (!mentionsEmptySlot(error.message()))
                    note(QStringLiteral("slot %1: %2").arg(finger).arg(error.message()));
                continue;
            }
            const Json& info = jsonMember(answer, "FingerPrintInfo");
            if (!info.is_object()) {
                note(QStringLiteral("unexpected reply (no FingerPrintInfo)"));
                continue;
            }
            const QString status = jsonText(info, "status");
            std::vector<const Json*> candidates = searchEntries(info, "FingerPrintList");
            // Firmware that puts the template straight in FingerPrintInfo instead of a list is
            // read as a single candidate.
            if (candidates.empty() && !jsonText(info, "fingerData").isEmpty())
                candidates.push_back(&info);
            bool found = false;
            for (const Json* candidate : candidates) {
                const Json& data = jsonMember(*candidate, "fingerData");
                if (!data.is_string() || data.get_ref<const std::string&>().empty())
                    continue;
                Json copy = *candidate;
                // The record's own ID wins over the slot asked, so slot 3 answering with
                // fingerPrintID 2 replaces what slot 2 gave.
                const int id = jsonInt(*candidate, "fingerPrintID").value_or(finger);
                copy["fingerPrintID"] = id;
                kept[id] = std::move(copy);
                found = true;
            }
            // An empty status or "nofp" (any case) with no template is an empty slot and not
            // noted.
            if (!found && !status.isEmpty() && status.toLower() != QLatin1String("nofp"))
                note(QStringLiteral("slot %1 status \"%2\"").arg(finger).arg(status));
            // A count of 0 or less never stops early, so all ten slots are read.
            if (count > 0 && int(kept.size()) >= count)
                break;
        }
        std::vector<Json> templates;
        // The map's order hands the templates back by ascending finger ID.
        for (auto& [id, record] : kept)
            templates.push_back(std::move(record));
        co_return templates;
    });
}

QCoro::Task<IsapiBackup::Events> IsapiBackup::_eventPages(QString start, QString end, int major,
                                                          std::function<bool()> isCancelled,
                                                          Progress onProgress, EventSink onEvent)
{
    const std::string searchId = sstr(newSearchId());
    Events result;
    SeenKeys seen;
    qsizetype position = 0;
    for (;;) {
        // Checked before each page, so a cancel before the first request gives a count of 0,
        // marked truncated.
        if (isCancelled()) {
            result.truncated = true;
            break;
        }
        const Json body = {{"AcsEventCond",
                            {{"searchID", searchId},
                             {"searchResultPosition", position},
                             {"maxResults", 30},
                             {"major", major},
                             {"minor", 0},
                             {"startTime", sstr(start)},
                             {"endTime", sstr(end)}}}};
        const Json answer =
            co_await _requests.search(QStringLiteral("/ISAPI/AccessControl/AcsEvent"), body);
        const Json& root = searchRoot(answer, "AcsEvent");
        const qsizetype length = pageLength(root, "InfoList");
        const int before = result.count;
        // Events without a serial number are always handed on; only a serial already seen is
        // skipped.
        for (const Json* event : searchEntries(root, "InfoList")) {
            // A terminal that starts over past its end repeats serial numbers.
            const QString serial = jsonText(*event, "serialNo");
            if (!serial.isEmpty() && !seen.fresh(serial))
                continue;
            onEvent(*event);
            ++result.count;
        }
        const std::optional<qint64> total = jsonNumber(jsonMember(root, "totalMatches"));
        // The total is clamped to maxEvents for the same reason as the card progress: an int that
        // cannot overflow.
        onProgress(result.count,
                   total ? std::optional<int>(int(std::min<qint64>(*total, maxEvents)))
                         : std::nullopt);
        position += length;
        // Given the events this page added, so a page of only repeated serials counts as no new
        // events.
        if (!morePages(result.count - before, position, total, jsonText(root, "responseStatusStrg")))
            break;
        // Checked after a whole page went out, so the count can pass maxEvents by up to one page's
        // entries.
        if (result.count >= maxEvents) {
            result.truncated = true;
            break;
        }
    }
    co_return result;
}

QCoro::Task<IsapiBackup::Events> IsapiBackup::backupEvents(QDate from, QDate to,
                                                           std::function<bool()> isCancelled,
                                                           Progress onProgress, EventSink onEvent)
{
    return _requests.guarded<Events>([this, from, to, isCancelled, onProgress,
                                    onEvent]() -> QCoro::Task<Events> {
        // Counts only what the first search hands on, which decides whether its failure may be
        // retried with the second.
        int delivered = 0;
        const EventSink counted = [onEvent, &delivered](const Json& event) {
            ++delivered;
            onEvent(event);
        };
        // The times go with or without the terminal's UTC offset, whichever form it takes (the
        // other event reads learn the same).
        const auto pagesOf = [this, from, to, isCancelled, onProgress](int major, EventSink sink) {
            return std::function<QCoro::Task<Events>(QString)>(
                [this, from, to, isCancelled, onProgress, major, sink](QString offset) {
                    return _eventPages(rangeTime(from, QTime(0, 0, 0), offset),
                                       rangeTime(to, QTime(23, 59, 59), offset), major,
                                       isCancelled, onProgress, sink);
                });
        };
        const auto allClasses = pagesOf(0, counted);
        // The second search hands events straight to onEvent; `delivered` matters only for the
        // first.
        const auto accessClass = pagesOf(5, onEvent);
        std::optional<Events> result;
        try {
            result = co_await _requests.inTimeForm(_requests.eventTimes(),
                                                   allClasses);
        } catch (const DeviceException& error) {
            // Some terminals accept only the access-control class, and refuse the search for
            // every class at once; any other failure is the read's. Once events were handed on,
            // a failure is a failed read: a second search would hand them on twice.
            if (delivered > 0 || !terminalRefused(error))
                throw;
        }
        // Reached only when the first search was refused by the terminal before it handed on any
        // event.
        if (!result)
            result = co_await _requests.inTimeForm(_requests.eventTimes(),
                                                   accessClass);
        co_return *result;
    });
}

QCoro::Task<std::optional<QByteArray>> IsapiBackup::_download(QString url)
{
    // Only the path of the link is asked, of the configured terminal: terminals name themselves
    // by an address they believe they have, and our login must never go to another host.
    const QUrl link(url);
    IsapiService::Query query;
    // The link's query items are decoded and sent as separate parameters alongside its path.
    for (const auto& [key, value] : QUrlQuery(link).queryItems(QUrl::FullyDecoded))
        query.emplace_back(key, value);
    const HttpResponse response =
        co_await _requests.request("GET", link.path(QUrl::FullyDecoded), query);
    // A 404 means no photo; any other status except 200 goes through jsonAnswer, which raises
    // outside 2xx or on a refusing statusCode, and otherwise lets the body be read below.
    if (response.status == 404)
        co_return std::nullopt;
    if (response.status != 200)
        jsonAnswer(response); // raises the terminal's own words
    // Checked before the JPEG test, so a short body reads as no photo rather than as
    // NotAPhotoError.
    if (response.body.size() < minPhotoBytes)
        co_return std::nullopt;
    if (!isJpegAnswer(response))
        throw NotAPhotoError();
    // A backup keeps every photo until it is packed; the body as received can hold twice its
    // size in spare room.
    QByteArray photo = response.body;
    // Drops the spare capacity of the copy, so only the photo's bytes stay held.
    photo.squeeze();
    co_return photo;
}

QCoro::Task<std::optional<QByteArray>> IsapiBackup::backupFace(PersonRecord person)
{
    return _requests.guarded<std::optional<QByteArray>>(
        [this, person]() -> QCoro::Task<std::optional<QByteArray>> {
            // The link in the record is tried first; when it yields no photo the service is asked
            // for a fresh link. A failure raised by the first download is not caught and ends the
            // read.
            if (person.faceURL && !person.faceURL->isEmpty()) {
                std::optional<QByteArray> photo = co_await _download(*person.faceURL);
                if (photo)
                    co_return photo;
            }
            // Some firmware lists no link with the person, or a link that is out of date.
            const std::optional<QString> url = co_await _service.faceUrl(person.employeeNo);
            if (!url || url->isEmpty())
                co_return std::nullopt;
            std::optional<QByteArray> photo = co_await _download(*url);
            co_return photo;
        });
}

QCoro::Task<std::optional<qint64>> IsapiBackup::maxUsers()
{
    return _requests.guarded<std::optional<qint64>>([this]() -> QCoro::Task<std::optional<qint64>> {
        // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
        const std::vector<const char*> keys{"maxRecordNum"};
        // The capabilities answer is searched for "maxRecordNum", and its value, or none, is what
        // the backup gets.
        QCoro::Task<std::optional<qint64>> reading =
            _service._intFrom(QStringLiteral("/ISAPI/AccessControl/UserInfo/capabilities"), keys);
        const std::optional<qint64> max = co_await std::move(reading);
        co_return max;
    });
}
