#include "app/ui/attendance/attendance_source.h"

#include "app/ui/view_model.h"
#include "app/isapi/isapi_service.h"
#include "app/shifts/shift_attendance.h"
#include "app/shifts/shift_book.h"
#include "app/error_text.h"

#include <QScopeGuard>

AttendanceSource::AttendanceSource(ViewModel& owner, int cap)
    : _owner(owner), _cap(cap)
{
}

ShiftBook* AttendanceSource::book()
{
    DeviceSession* c = _owner.controller();
    if (!_book && c && c->config())
        _take(*c->shiftBook());
    return _book;
}

const ShiftBook* AttendanceSource::bookIfTaken() const
{
    return _book;
}

void AttendanceSource::useBook(ShiftBook& book)
{
    _take(book);
    emit dataChanged();
}

void AttendanceSource::_take(ShiftBook& book)
{
    _book = &book;
    connect(_book, &ShiftBook::changed, this, &AttendanceSource::dataChanged);
}

void AttendanceSource::show(std::vector<AccessEvent> events, bool truncated)
{
    _events = std::move(events);
    _truncated = truncated;
    emit dataChanged();
}

void AttendanceSource::clear()
{
    ++_loadSerial;
    _events.reset();
    _truncated = false;
    _loading = false;
    emit stateChanged();
    emit dataChanged();
}

QCoro::Task<> AttendanceSource::load(attendance::Period period, QString employeeNo)
{
    DeviceSession* c = _owner.controller();
    if (!c || !c->service() || !c->config())
        co_return;
    QPointer<AttendanceSource> self(this);
    const int generation = c->generation();
    const int serial = ++_loadSerial;
    const std::shared_ptr<IsapiService> service = c->sharedService();
    const QString host = c->config()->host;
    const auto moot = [&] {
        return !self || self->_loadSerial != serial || !self->_owner.controller() ||
               self->_owner.controller()->generation() != generation;
    };
    _loading = true;
    _errorText.clear();
    _errorKind = ControlRules::ErrorOther;
    emit stateChanged();
    const auto finish = qScopeGuard([self, serial] {
        if (self && self->_loadSerial == serial) {
            self->_loading = false;
            emit self->stateChanged();
        }
    });

    try {
        ShiftBook* shiftBook = book();
        auto bookLoaded = shiftBook->ensureLoaded();
        co_await bookLoaded;
        if (moot())
            co_return;
        auto read = service->fetchEvents(period.first, fetchEndFor(period.last), _cap, employeeNo);
        EventResult result = co_await read;
        if (moot())
            co_return;
        show(std::move(result.events), result.truncated);
    } catch (...) {
        if (moot())
            co_return;
        _errorText = describeError(std::current_exception(), host);
        _errorKind = ControlRules::errorKindOf(std::current_exception());
    }
}
