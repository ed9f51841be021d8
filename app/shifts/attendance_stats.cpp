#include "app/shifts/attendance_stats.h"

#include "app/shifts/shift_book.h"

#include <QSet>

namespace {

bool passes(const AccessEvent& event, const AttendanceFilter& filter, const QString& needle,
            const ShiftBook& book)
{
    if (filter.identifiedOnly && event.employeeNo.isEmpty())
        return false;
    if (filter.method && event.method() != *filter.method)
        return false;
    if (filter.shiftId) {
        if (event.employeeNo.isEmpty() ||
            book.shiftFor(event.employeeNo, shiftDayOf(event, book)).id != *filter.shiftId)
            return false;
    }
    if (!needle.isEmpty() && !event.name.toLower().contains(needle) &&
        !event.employeeNo.toLower().contains(needle))
        return false;
    return true;
}

} // namespace

AttendancePeriod::AttendancePeriod(const std::vector<AccessEvent>& events, QDate firstDay,
                                   QDate lastDay, const AttendanceFilter& filter,
                                   const ShiftBook& book)
{
    const QString needle = filter.search.trimmed().toLower();
    for (const AccessEvent& event : events) {
        if (passes(event, filter, needle, book))
            _filtered.push_back(event);
    }
    const QDateTime periodEnd = lastDay.addDays(1).startOfDay();
    for (const AccessEvent& event : _filtered) {
        if (event.time < periodEnd)
            _scans.push_back(event);
    }
    for (ShiftDay& day : summarizeByShift(_filtered, book)) {
        if (day.date >= firstDay && day.date <= lastDay)
            _shiftDays.push_back(std::move(day));
    }
    QSet<QString> people;
    for (const AccessEvent& scan : _scans) {
        if (scan.isFailure())
            ++_figures.rejected;
        else if (!scan.employeeNo.isEmpty())
            ++_figures.acceptedScans;
    }
    for (const ShiftDay& day : _shiftDays) {
        people.insert(day.employeeNo);
        if (day.isLate())
            ++_figures.lateArrivals;
        const int earlyLeave = day.earlyLeaveMinutes();
        if (earlyLeave > 0)
            ++_figures.earlyLeaves;
        _figures.overtimeMinutes += day.overtimeMinutes();
    }
    _figures.people = int(people.size());
}
