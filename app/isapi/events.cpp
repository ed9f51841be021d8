// Access events of a date range: paged up to a cap that keeps the newest events, with a retry
// for terminals that refuse the all-classes query.
#include "app/isapi/isapi_service.h"

#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"

#include <algorithm>

namespace {

// A caller's cap beyond this is taken as this, and a read that cannot jump to the newest events
// passes at most this many: a terminal that answers MORE forever must not keep the read going
// without end.
constexpr int maxEventsRead = 1000000;

bool newer(const AccessEvent& a, const AccessEvent& b)
{
    return a.time > b.time;
}

// Drops all but the newest `cap` events, in whatever order they were read.
void keepNewest(std::vector<AccessEvent>& events, qsizetype cap)
{
    if (qsizetype(events.size()) <= cap)
        return;
    std::nth_element(events.begin(), events.begin() + cap, events.end(), newer);
    events.resize(size_t(cap));
}

} // namespace

QCoro::Task<EventResult> IsapiService::_eventPages(QString start, QString end, int major, int cap,
                                                   QString employeeNo)
{
    // Terminals answer oldest first, so the newest events of a range are at its end. A terminal
    // that reports its total is read from total - cap on; one that does not is read through,
    // keeping the newest `cap` of what passes.
    const std::string searchId = sstr(newSearchId());
    EventResult result;
    SeenEvents seen;
    qsizetype position = 0;
    qint64 passed = 0;
    bool skipped = false;
    bool totalBelieved = true;
    for (;;) {
        Json cond = {{"searchID", searchId},
                     {"searchResultPosition", position},
                     {"maxResults", 30},
                     {"major", major},
                     {"minor", 0},
                     {"startTime", sstr(start)},
                     {"endTime", sstr(end)}};
        if (!employeeNo.isEmpty())
            cond["employeeNoString"] = sstr(employeeNo);
        const Json body = {{"AcsEventCond", cond}};
        const HttpResponse answer =
            co_await _requests.searchExchange(QStringLiteral("/ISAPI/AccessControl/AcsEvent"), body);
        SearchPage<AccessEventReader> page =
            readSearchPage<AccessEventReader>(answer, "AcsEvent", "InfoList");
        if (totalBelieved && !result.total && page.totalMatches) {
            result.total = page.totalMatches;
            // Long reads are kept in one allocation, not in a vector doubling its way there.
            result.events.reserve(size_t(std::min<qint64>(*result.total, cap)) + 30);
        }
        qsizetype fresh = 0;
        for (AccessEvent& event : page.records) {
            if (!seen.fresh(event))
                continue;
            result.events.push_back(std::move(event));
            ++fresh;
        }
        passed += fresh;
        const qsizetype length = page.length;
        position += length;
        // A terminal that starts over repeats what it sent: a page with nothing new ends the
        // read, however long it goes on saying MORE.
        const bool saidMore = morePages(length, position, page.totalMatches, page.responseStatus);
        const bool more = morePages(fresh, position, page.totalMatches, page.responseStatus);
        if (length == 0 && skipped && totalBelieved && result.events.empty()) {
            // Nothing where the total said the newest events are: it was not the truth.
            totalBelieved = false;
            result = EventResult();
            seen.clear();
            position = 0;
            passed = 0;
            continue;
        }
        if (saidMore && !more)
            result.fault = PagingFault::repeated;
        if (length == 0 || !more)
            break;
        if (!skipped && result.total && *result.total > cap) {
            skipped = true;
            result.truncated = true;
            result.events.clear();
            seen.clear(); // the first page may overlap where the read goes on
            position = qsizetype(*result.total - cap);
            continue;
        }
        if (result.total) {
            // From where it stands the read needs `cap` events at most; a terminal still saying
            // MORE after them is not believed any longer.
            if (qsizetype(result.events.size()) >= cap) {
                result.truncated = true;
                if (!skipped && passed > *result.total)
                    result.fault = PagingFault::pastTotal;
                break;
            }
        } else if (passed >= maxEventsRead) {
            result.truncated = true;
            break;
        } else if (qsizetype(result.events.size()) >= 2 * qsizetype(cap)) {
            keepNewest(result.events, cap);
        }
    }
    if (result.total && !skipped && passed > *result.total) {
        // More came than the terminal said it holds: its total was wrong, and what the read
        // knows is what passed, or nothing when the read did not end by itself.
        result.total.reset();
        if (result.fault == PagingFault::none)
            result.total = passed;
    }
    if (result.fault != PagingFault::none) {
        result.truncated = true;
        result.total.reset();
    } else if (!result.total) {
        // Read through: what passed is the whole range, unless the read was stopped.
        if (!result.truncated)
            result.total = passed;
        result.truncated = result.truncated || passed > cap;
    }
    keepNewest(result.events, cap);
    co_return result;
}

QCoro::Task<EventResult> IsapiService::fetchEvents(QDate from, QDate to, int cap,
                                                   QString employeeNo)
{
    // A day's first and last moments: where a clock change skips midnight, the day starts after
    // the gap.
    return _eventsBetween(from.startOfDay(), to.endOfDay(), cap, std::move(employeeNo));
}

QCoro::Task<EventResult> IsapiService::eventsSince(QDateTime from)
{
    // To the day after the later of this computer's clock and `from`: the terminal's clock may
    // run ahead of this one's.
    const QDateTime until = std::max(from, QDateTime::currentDateTime()).addDays(1);
    return _eventsBetween(from, until, maxEventsRead, QString());
}

QCoro::Task<EventResult> IsapiService::_eventsBetween(QDateTime from, QDateTime to, int cap,
                                                      QString employeeNo)
{
    return _requests.guarded<EventResult>([this, from, to, cap, employeeNo]() -> QCoro::Task<EventResult> {
        const int limit = std::clamp(cap, 1, maxEventsRead);
        const auto pagesOf = [this, from, to, limit, employeeNo](int major) {
            return std::function<QCoro::Task<EventResult>(QString)>(
                [this, from, to, limit, employeeNo, major](QString offset) {
                    const QString start = deviceTimeText(from) + offset;
                    const QString end = deviceTimeText(to) + offset;
                    return _eventPages(start, end, major, limit, employeeNo);
                });
        };
        const auto allClasses = pagesOf(0);
        const auto accessClass = pagesOf(5);
        std::optional<EventResult> result;
        try {
            result = co_await _requests.inTimeForm(_requests.eventTimes(), allClasses);
        } catch (const DeviceException& error) {
            // Some terminals accept only the access-control class, and refuse the search for
            // every class at once; any other failure is the read's.
            if (!terminalRefused(error))
                throw;
        }
        if (!result)
            result = co_await _requests.inTimeForm(_requests.eventTimes(), accessClass);
        if (!employeeNo.isEmpty()) {
            // Terminals that ignore the person condition still give the right answer.
            std::erase_if(result->events,
                          [&](const AccessEvent& e) { return e.employeeNo != employeeNo; });
        }
        std::stable_sort(result->events.begin(), result->events.end(), newer);
        co_return std::move(*result);
    });
}

QCoro::Task<EventResult> IsapiService::recentEvents(QDate today, int days, int cap)
{
    // Today's figures and the comparison with yesterday need those two days whole; a busy
    // terminal records more scans in one day than a cap for the whole period would hold.
    const QDate yesterday = today.addDays(-1);
    const QString everyone;
    EventResult recent = co_await fetchEvents(yesterday, today, maxEventsRead, everyone);
    if (days <= 2)
        co_return recent;
    const QDate first = today.addDays(1 - days);
    const QDate beforeYesterday = yesterday.addDays(-1);
    EventResult earlier = co_await fetchEvents(first, beforeYesterday, cap, everyone);
    recent.events.insert(recent.events.end(), std::make_move_iterator(earlier.events.begin()),
                         std::make_move_iterator(earlier.events.end()));
    recent.truncated = recent.truncated || earlier.truncated;
    if (recent.fault == PagingFault::none)
        recent.fault = earlier.fault;
    if (recent.total && earlier.total)
        *recent.total += *earlier.total;
    else
        recent.total.reset();
    co_return recent;
}
