/*
 * Holds the events and the shift book that the attendance screens evaluate. load() waits for the
 * book, reads the period's events through the session's service, and puts them on show only while
 * its load ticket still holds. clear() resets the owner's load, so a load still running finds its
 * ticket void and changes nothing. Once events are on show, live scans from the session are
 * filtered to the loaded person and joined in, but only while the period still reaches today. The
 * book is taken from the owner on first use, and its changes are passed on as dataChanged.
 */
#include "app/ui/attendance/attendance_source.h"

#include "app/ui/view_model.h"
#include "app/isapi/isapi_service.h"
#include "app/shifts/shift_attendance.h"
#include "app/shifts/shift_book.h"

AttendanceSource::AttendanceSource(ViewModel& owner, int cap)
    : _owner(owner), _cap(cap)
{
    // An owner may have its session already (a panel made for a page on show).
    const auto follow = [this] {
        // UniqueConnection stops a repeated controllerChanged with the same session from
        // delivering each scan twice.
        if (DeviceSession* session = _owner.controller())
            connect(session->live(), &LiveEvents::arrived, this, &AttendanceSource::_takeLive,
                    Qt::UniqueConnection);
    };
    connect(&owner, &ViewModel::controllerChanged, this, follow);
    follow();
}

void AttendanceSource::_takeLive(const std::vector<AccessEvent>& events)
{
    // Before any events are shown, or once the shown period has ended before today, live scans do
    // not belong to it.
    if (!_events || fetchEndFor(_period.last) < appNow().date())
        return;
    std::vector<AccessEvent> taken;
    std::copy_if(events.begin(), events.end(), std::back_inserter(taken),
                 [this](const AccessEvent& e) {
                     // An empty employee number means everyone's events were loaded, so every scan
                     // is kept.
                     return _employeeNo.isEmpty() || e.employeeNo == _employeeNo;
                 });
    if (taken.empty())
        return;
    // Once join returns true the list stays marked truncated until the next show or clear.
    if (LiveEvents::join(*_events, taken, _cap))
        _truncated = true;
    emit joined();
}

ShiftBook* AttendanceSource::book()
{
    // While the owner has no book this returns null, and a later call tries again.
    if (!_book)
        if (ShiftBook* book = _owner.shiftBook())
            _take(*book);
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
    // The book's changes are forwarded as dataChanged, so views re-evaluate when shifts change.
    connect(_book, &ShiftBook::changed, this, &AttendanceSource::dataChanged);
}

void AttendanceSource::show(std::vector<AccessEvent> events, bool truncated)
{
    _events = std::move(events);
    _truncated = truncated;
    emit dataChanged();
}

QString AttendanceSource::staleError() const
{
    // With no events on show there is nothing stale, so the owner's error is not reported here.
    return _events ? _owner.errorText() : QString();
}

void AttendanceSource::clear()
{
    // Resetting first voids the running load's ticket, so its result cannot reappear after the
    // clear.
    _owner.resetLoad();
    _events.reset();
    _truncated = false;
    emit dataChanged();
}

QCoro::Task<> AttendanceSource::load(attendance::Period period, QString employeeNo)
{
    DeviceSession* c = _owner.controller();
    // Without a session, service or config no load is started and the owner's phase is untouched.
    if (!c || !c->service() || !c->config())
        co_return;
    // The service and host are captured before any await, so this load keeps using them even if
    // the session changes meanwhile.
    const std::shared_ptr<IsapiService> service = c->sharedService();
    const QString host = c->config()->host;
    const ViewModel::LoadTicket ticket = _owner.startLoad();
    try {
        ShiftBook* shiftBook = book();
        auto bookLoaded = shiftBook->ensureLoaded();
        co_await bookLoaded;
        // A newer load or clear() voids the ticket, and this load then leaves the shown events
        // alone.
        if (!ticket)
            co_return;
        auto read = service->fetchEvents(period.first, fetchEndFor(period.last), _cap, employeeNo);
        EventResult result = co_await read;
        if (!ticket)
            co_return;
        // The period and person are stored only on success, so live joins follow what is actually
        // on show.
        _period = period;
        _employeeNo = employeeNo;
        show(std::move(result.events), result.truncated);
        _owner.finishLoad(ticket);
    } catch (...) {
        // Any failure, from the book or from the read, goes to the owner with the host, and the
        // last good events stay.
        _owner.failLoad(ticket, std::current_exception(), host);
    }
}
