/*
 * Drives the Dashboard page. It loads one Overview from the connected terminal for the chosen
 * period, combines it with the shift book into Analytics and republishes the page content. Loads
 * start from load(), the refresh timer or a period change, and all of them run through the
 * reload() coroutine, which tests its load ticket after every wait. Live scans from the controller
 * and changes to the shift book both lead to _rebuild(), which recomputes everything from the
 * stored data set.
 */
#include "app/pages/dashboard/dashboard_page.h"

#include "app/isapi/isapi_service.h"
#include "app/pages/dashboard/dashboard_content.h"
#include "app/pages/dashboard/dashboard_summary.h"
#include "app/ui/figure_texts.h"
#include "app/shifts/shift_book.h"
#include "app/ui/controls/control_rules.h"


#include <array>

using namespace figure_texts;

namespace {

// The periods the page offers, in days; periodIndex() maps a period to its position here.
constexpr std::array periods{7, 14, 30};

} // namespace

DashboardPageModel::DashboardPageModel(QObject* parent) : ViewModel(parent)
{
    // The interval is in milliseconds, so 300 s gives 300000, and the timer's reloads are silent.
    _refresh.setInterval(refreshSeconds * 1000);
    connect(&_refresh, &QTimer::timeout, this, [this] { _start(true); });
    _refresh.start();
    // The live feed is joined once a controller is set. UniqueConnection stops a repeated signal
    // for the same controller from connecting it twice.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (controller())
            connect(controller()->live(), &LiveEvents::arrived, this,
                    &DashboardPageModel::_takeLive, Qt::UniqueConnection);
    });
}

DashboardPageModel::~DashboardPageModel() = default;

int DashboardPageModel::periodIndex() const
{
    // 7, 14 and 30 map to 0, 1 and 2; any other value falls back to 0.
    const auto it = std::find(periods.begin(), periods.end(), _period);
    return it == periods.end() ? 0 : int(it - periods.begin());
}

void DashboardPageModel::setPeriod(int days)
{
    // Only the listed periods are accepted, so 10 is ignored. A valid value reloads even when it
    // equals the current one.
    if (std::find(periods.begin(), periods.end(), days) == periods.end())
        return;
    _period = days;
    emit changed();
    load();
}

void DashboardPageModel::setPeopleTab(int tab)
{
    // Only tabs 0 and 1 exist. A change rebuilds just the followUp section, the only section that
    // takes the tab, instead of the whole content.
    if (tab == _peopleTab || tab < 0 || tab > 1)
        return;
    _peopleTab = tab;
    if (_analytics)
        _content[QStringLiteral("followUp")] = dashboard::followUp(*_analytics, _peopleTab);
    emit changed();
}

QString DashboardPageModel::subtitle() const
{
    const auto* c = controller();
    const QString name = c && c->config() ? c->config()->name : QString();
    return name + QStringLiteral(" · ") +
           usLocale().toString(appNow().date(), QStringLiteral("dddd, MMMM d"));
}

QString DashboardPageModel::updatedText() const
{
    // Empty until a load has succeeded; after that, the clock time of the stored data set.
    return _data ? QStringLiteral("Updated ") +
                       usLocale().toString(_data->loadedAt.time(), QStringLiteral("h:mm AP"))
                 : QString();
}

void DashboardPageModel::openAttendance()
{
    emit openPage(Attendance);
}

void DashboardPageModel::_start(bool silent)
{
    // The task runs on by itself; its state lives in the page, checked after every wait.
    reload(silent);
}

ShiftBook* DashboardPageModel::_shiftBook()
{
    // The book is taken lazily and connected to _rebuild once. Because _book is a QPointer, it
    // goes null if the book is destroyed, and the next call picks up and connects the current one.
    if (!_book && shiftBook()) {
        _book = shiftBook();
        connect(_book, &ShiftBook::changed, this, &DashboardPageModel::_rebuild);
    }
    return _book;
}

QCoro::Task<> DashboardPageModel::reload(bool silent)
{
    DeviceSession* c = controller();
    // Needs a controller with service and config, and returns at once while another load runs.
    if (loading() || !c || !c->service() || !c->config())
        co_return;
    // Holding the service as a shared pointer keeps it alive across this coroutine's waits.
    const std::shared_ptr<IsapiService> service = c->sharedService();
    const QString host = c->config()->host;
    // A silent reload leaves the last failure on show until it knows better.
    const LoadTicket ticket = startLoad(silent);

    Overview data;
    data.days = _period;
    std::exception_ptr failure;
    try {
        ShiftBook* book = _shiftBook();
        auto loaded = book->ensureLoaded();
        // The ticket is tested after each await. Once it no longer holds, the task returns without
        // touching _data.
        co_await loaded;
        if (!ticket)
            co_return;
        const QDate today = appNow().date();
        // The window covers the period with today included, so for 7 days it starts 6 days back.
        // At most eventCap events are fetched, and `truncated` records that more were left.
        auto eventsRead = service->fetchEvents(today.addDays(-(data.days - 1)), today, eventCap);
        EventResult events = co_await eventsRead;
        if (!ticket)
            co_return;
        data.events = std::move(events.events);
        data.truncated = events.truncated;
        auto usersRead = service->allUsers();
        data.users = co_await usersRead;
        if (!ticket)
            co_return;
    } catch (...) {
        // A failure in the shift book, events or users is kept rather than rethrown, and reported
        // through failLoad below.
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    // Cards, capacity and status are extras: without them the page shows less, not an error.
    if (!failure) {
        // Each extra has its own try, so one failing call leaves the others and the main figures
        // standing.
        try {
            auto cardsRead = service->cardCounts();
            const std::map<QString, int> cards = co_await cardsRead;
            if (!ticket)
                co_return;
            data.cardCounts.insert(cards.begin(), cards.end());
        } catch (...) {
        }
        try {
            auto capacityRead = service->capacity();
            DeviceCapacity capacity = co_await capacityRead;
            if (!ticket)
                co_return;
            data.capacity = capacity;
        } catch (...) {
        }
        try {
            auto statusRead = service->systemStatus();
            std::optional<SystemStatus> status = co_await statusRead;
            if (!ticket)
                co_return;
            data.status = status;
        } catch (...) {
        }
    }
    if (!ticket)
        co_return;
    if (failure) {
        failLoad(ticket, failure, host);
    } else {
        data.loadedAt = appNow();
        // The data set is stored before finishLoad and _rebuild so both see the new figures. On
        // failure, _data keeps the previous set, which staleError then explains.
        _data = std::move(data);
        finishLoad(ticket);
        _rebuild();
    }
}

void DashboardPageModel::_takeLive(const std::vector<AccessEvent>& events)
{
    // Live scans that come before the first load are dropped, because there is no data set to
    // join.
    if (!_data)
        return;
    // When join returns true, the data set is marked truncated, the same flag that a capped load
    // sets.
    if (LiveEvents::join(_data->events, events, eventCap))
        _data->truncated = true;
    _rebuild();
}

void DashboardPageModel::_rebuild()
{
    ShiftBook* book = _shiftBook();
    if (!_data || !book)
        return;
    // A rebuild needs both the data and the shift book. Analytics is recomputed in full and the
    // whole content map is replaced.
    _analytics = std::make_unique<Analytics>(*_data, *book);
    _content = dashboard::content(*_analytics, _peopleTab);
    emit changed();
}
