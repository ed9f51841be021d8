// Access events of a date range: paged up to a cap, with a retry for terminals that refuse the
// all-classes query.
#include "app/isapi/isapi_service.h"

#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"

#include <algorithm>

namespace {

// A caller's cap beyond this is taken as this: a terminal that answers MORE forever must not
// keep the read going until memory runs out.
constexpr int maxEventsRead = 1000000;

} // namespace

QCoro::Task<EventResult> IsapiService::_eventPages(QString start, QString end, int major, int cap,
                                                   QString employeeNo)
{
    const std::string searchId = sstr(newSearchId());
    EventResult result;
    qsizetype position = 0;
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
            co_await _jsonExchange("POST", QStringLiteral("/ISAPI/AccessControl/AcsEvent"), body);
        SearchPage<AccessEventReader> page =
            readSearchPage<AccessEventReader>(answer, "AcsEvent", "InfoList");
        result.events.insert(result.events.end(), std::make_move_iterator(page.records.begin()),
                             std::make_move_iterator(page.records.end()));
        const qsizetype length = page.length;
        position += length;
        const bool more = page.responseStatus == QLatin1String("MORE") ||
                          (page.totalMatches && position < *page.totalMatches);
        if (length == 0 || !more)
            break;
        if (qsizetype(result.events.size()) >= cap || position >= cap) {
            result.truncated = true;
            break;
        }
    }
    co_return result;
}

QCoro::Task<EventResult> IsapiService::fetchEvents(QDate from, QDate to, int cap,
                                                   QString employeeNo)
{
    return _guard<EventResult>([this, from, to, cap, employeeNo]() -> QCoro::Task<EventResult> {
        const QString offset = co_await _deviceOffset();
        // A day's first and last moments: where a clock change skips midnight, the day starts
        // after the gap.
        const QString start = deviceTimeText(from.startOfDay()) + offset;
        const QString end = deviceTimeText(to.endOfDay()) + offset;
        const int limit = std::clamp(cap, 1, maxEventsRead);
        std::optional<EventResult> result;
        try {
            result = co_await _eventPages(start, end, 0, limit, employeeNo);
        } catch (const DeviceException&) {
            // Some terminals accept only the access-control class.
        }
        if (!result)
            result = co_await _eventPages(start, end, 5, limit, employeeNo);
        if (!employeeNo.isEmpty()) {
            // Terminals that ignore the person condition still give the right answer.
            std::erase_if(result->events,
                          [&](const AccessEvent& e) { return e.employeeNo != employeeNo; });
        }
        std::stable_sort(result->events.begin(), result->events.end(),
                         [](const AccessEvent& a, const AccessEvent& b) { return a.time > b.time; });
        co_return std::move(*result);
    });
}
