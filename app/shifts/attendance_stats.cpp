/*
 * Evaluates a period's attendance in two stages. AttendanceEvaluation filters events by method
 * once, keeps the scans before the day after lastDay, and builds shift days from every chosen
 * event, keeping those dated in the period. It also works out each row's lower-cased keys and each
 * day's figures in parallel vectors. select then applies the remaining filters as passes over
 * those vectors, and the public AttendancePeriod constructor runs both stages at once.
 */
#include "app/shifts/attendance_stats.h"

#include "app/shifts/shift_book.h"

#include <QSet>

AttendancePeriod::AttendancePeriod(const std::vector<AccessEvent>& events, QDate firstDay,
                                   QDate lastDay, const AttendanceFilter& filter,
                                   const ShiftBook& book)
    : AttendancePeriod(AttendanceEvaluation(events, firstDay, lastDay, filter.method, book)
                           .select(filter))
{
}

AttendanceEvaluation::AttendanceEvaluation(const std::vector<AccessEvent>& events,
                                           QDate firstDay, QDate lastDay,
                                           std::optional<AccessMethod> method,
                                           const ShiftBook& book)
    : _method(method)
{
    std::vector<AccessEvent> chosen;
    // chosen is filled only when a method is set; otherwise source refers to events in place, with
    // no copy.
    if (method) {
        for (const AccessEvent& event : events)
            if (event.method() == *method)
                chosen.push_back(event);
    }
    const std::vector<AccessEvent>& source = method ? chosen : events;

    const QDateTime periodEnd = lastDay.addDays(1).startOfDay();
    for (const AccessEvent& event : source) {
        // Scans from midnight after lastDay on belong to the extra fetched day: they stay out of
        // the scans but still reach summarizeByShift below.
        if (event.time >= periodEnd)
            continue;
        _scans.push_back(event);
        // Keys line up with _scans by index. A scan without an employee number gets an empty shift
        // id, so it matches no non-empty shift filter.
        _scanKeys.push_back(
            {event.name.toLower(), event.employeeNo.toLower(),
             event.employeeNo.isEmpty()
                 ? QString()
                 : book.shiftFor(event.employeeNo, shiftDayOf(event, book)).id});
    }
    // Shift days from every chosen event: the extra day completes the last night shift.
    for (ShiftDay& day : summarizeByShift(source, book)) {
        if (day.date < firstDay || day.date > lastDay)
            continue;
        _dayKeys.push_back({day.name.toLower(), day.employeeNo.toLower(), day.shift.id});
        _dayFigures.push_back({day.isLate(), day.earlyLeaveMinutes() > 0, day.overtimeMinutes()});
        _days.push_back(std::move(day));
    }
}

AttendancePeriod AttendanceEvaluation::select(const AttendanceFilter& filter) const
{
    // The search is trimmed and lower-cased to meet the lower-cased keys; for example, " Ann "
    // finds the name "Joanna".
    const QString needle = filter.search.trimmed().toLower();
    const auto passes = [&](const RowKey& key, bool identified) {
        if (filter.identifiedOnly && !identified)
            return false;
        if (filter.shiftId && key.shiftId != *filter.shiftId)
            return false;
        return needle.isEmpty() || key.name.contains(needle) || key.employeeNo.contains(needle);
    };

    AttendancePeriod period;
    PeriodFigures& figures = period._figures;
    for (std::size_t i = 0; i < _scans.size(); ++i) {
        const AccessEvent& scan = _scans[i];
        if (!passes(_scanKeys[i], !scan.employeeNo.isEmpty()))
            continue;
        period._scans.push_back(scan);
        // A failure counts as rejected even without an employee number, while an accepted scan
        // without one counts toward neither figure.
        if (scan.isFailure())
            ++figures.rejected;
        else if (!scan.employeeNo.isEmpty())
            ++figures.acceptedScans;
    }
    QSet<QString> people;
    for (std::size_t i = 0; i < _days.size(); ++i) {
        const ShiftDay& day = _days[i];
        // Shift days always pass as identified.
        if (!passes(_dayKeys[i], true))
            continue;
        period._shiftDays.push_back(day);
        // people counts distinct employee numbers among the kept shift days, not rows.
        people.insert(day.employeeNo);
        const DayFigures& share = _dayFigures[i];
        figures.lateArrivals += share.late ? 1 : 0;
        figures.earlyLeaves += share.leftEarly ? 1 : 0;
        figures.overtimeMinutes += share.overtimeMinutes;
    }
    figures.people = int(people.size());
    return period;
}
