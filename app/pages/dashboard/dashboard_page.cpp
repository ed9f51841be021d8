#include "app/pages/dashboard/dashboard_page.h"

#include "app/isapi/isapi_service.h"
#include "app/pages/dashboard/dashboard_content.h"
#include "app/pages/dashboard/dashboard_summary.h"
#include "app/ui/figure_texts.h"
#include "app/shifts/shift_book.h"
#include "app/ui/controls/control_rules.h"
#include "app/error_text.h"

#include <QScopeGuard>

#include <array>

using namespace figure_texts;

namespace {

constexpr std::array periods{7, 14, 30};

} // namespace

DashboardPageModel::DashboardPageModel(QObject* parent) : ViewModel(parent)
{
    _refresh.setInterval(refreshSeconds * 1000);
    connect(&_refresh, &QTimer::timeout, this, [this] { _start(true); });
    _refresh.start();
}

DashboardPageModel::~DashboardPageModel() = default;

int DashboardPageModel::periodIndex() const
{
    const auto it = std::find(periods.begin(), periods.end(), _period);
    return it == periods.end() ? 0 : int(it - periods.begin());
}

void DashboardPageModel::setPeriod(int days)
{
    if (std::find(periods.begin(), periods.end(), days) == periods.end())
        return;
    _period = days;
    emit changed();
    load();
}

void DashboardPageModel::setPeopleTab(int tab)
{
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
    return _data ? QStringLiteral("Updated ") +
                       usLocale().toString(_data->loadedAt.time(), QStringLiteral("h:mm AP"))
                 : QString();
}

void DashboardPageModel::openAttendance()
{
    if (auto* c = controller())
        c->go(DeviceSession::Attendance);
}

void DashboardPageModel::retry()
{
    // After a rejected login the service refuses to try again until told to.
    if (_errorKind == ControlRules::ErrorAuth && controller() && controller()->service())
        controller()->service()->allowRetry();
    load();
}

void DashboardPageModel::_start(bool silent)
{
    // The task runs on by itself; its state lives in the page, checked after every wait.
    reload(silent);
}

ShiftBook* DashboardPageModel::_shiftBook()
{
    if (!_book && controller() && controller()->config()) {
        _book = controller()->shiftBook();
        connect(_book, &ShiftBook::changed, this, &DashboardPageModel::_rebuild);
    }
    return _book;
}

QCoro::Task<> DashboardPageModel::reload(bool silent)
{
    DeviceSession* c = controller();
    if (_loading || !c || !c->service() || !c->config())
        co_return;
    QPointer<DashboardPageModel> self(this);
    const int generation = c->generation();
    const std::shared_ptr<IsapiService> service = c->sharedService();
    const QString host = c->config()->host;
    // The service belongs to the generation it was taken under; a page of another one is gone.
    const auto gone = [&] { return !self || !self->controller() ||
                                   self->controller()->generation() != generation; };
    _loading = true;
    const auto finish = qScopeGuard([self] {
        if (self) {
            self->_loading = false;
            emit self->changed();
        }
    });
    if (!silent) {
        _errorText.clear();
        _errorKind = ControlRules::ErrorOther;
    }
    emit changed();

    Overview data;
    data.days = _period;
    std::exception_ptr failure;
    try {
        ShiftBook* book = _shiftBook();
        auto loaded = book->ensureLoaded();
        co_await loaded;
        if (gone())
            co_return;
        const QDate today = appNow().date();
        auto eventsRead = service->fetchEvents(today.addDays(-(data.days - 1)), today, eventCap);
        EventResult events = co_await eventsRead;
        if (gone())
            co_return;
        data.events = std::move(events.events);
        data.truncated = events.truncated;
        auto usersRead = service->allUsers();
        data.users = co_await usersRead;
        if (gone())
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (gone())
        co_return;
    // Cards, capacity and status are extras: without them the page shows less, not an error.
    if (!failure) {
        try {
            auto cardsRead = service->cardCounts();
            const std::map<QString, int> cards = co_await cardsRead;
            if (gone())
                co_return;
            data.cardCounts.insert(cards.begin(), cards.end());
        } catch (...) {
        }
        try {
            auto capacityRead = service->capacity();
            DeviceCapacity capacity = co_await capacityRead;
            if (gone())
                co_return;
            data.capacity = capacity;
        } catch (...) {
        }
        try {
            auto statusRead = service->systemStatus();
            std::optional<SystemStatus> status = co_await statusRead;
            if (gone())
                co_return;
            data.status = status;
        } catch (...) {
        }
    }
    if (gone())
        co_return;
    if (failure) {
        _errorText = describeError(failure, host);
        _errorKind = ControlRules::errorKindOf(failure);
    } else {
        data.loadedAt = appNow();
        _data = std::move(data);
        _errorText.clear();
        _rebuild();
    }
}

void DashboardPageModel::_rebuild()
{
    ShiftBook* book = _shiftBook();
    if (!_data || !book)
        return;
    _analytics = std::make_unique<Analytics>(*_data, *book);
    _content = dashboard::content(*_analytics, _peopleTab);
    emit changed();
}
