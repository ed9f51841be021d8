/*
 * Turns access scans into attendance judged against shifts. Each accepted scan is placed on a
 * shift day, where a night shift's scans after midnight belong to the day it began;
 * summarizeByShift groups them per person and shift day, and ShiftDay measures lateness, early
 * leave, overtime and worked time against that day's shift. UserAttendance walks a period from the
 * newest day back, making a present row from each shift day and an absent row for each day whose
 * shift applies without scans, and keeps totals and rounded averages. appNow supplies the time,
 * from AppServices' clock when one is set.
 */
#include "app/shifts/shift_attendance.h"

#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

QDateTime appNow()
{
    const auto& clock = AppServices::instance().clock;
    return clock ? clock->now() : QDateTime::currentDateTime();
}

int ShiftDay::arrivalMinutes() const
{
    const QTime time = firstScan.time();
    // A shift day of Monday with a first scan on Tuesday at 01:10 gives 1 * 1440 + 70 = 1510.
    return int(date.daysTo(firstScan.date())) * 1440 + time.hour() * 60 + time.minute();
}

const QDateTime& CutoffCache::cutoff(const Shift& shift, QDate day)
{
    const qint64 julian = day.toJulianDay();
    // Keyed on start plus grace as well as the id, so a shift edited under the same id gets a new
    // entry.
    const int minutes = shift.start + shift.late;
    for (const Entry& e : _entries) {
        if (e.day == julian && e.minutes == minutes && e.shiftId == shift.id)
            return e.at;
    }
    _entries.push_back({julian, shift.id, minutes, shift.cutoffAt(day)});
    return _entries.back().at;
}

int ShiftDay::earlyLeaveMinutes() const
{
    // Needs the tracked allowance and at least two scans; a single scan gives no leaving time.
    if (!shift.early || scanCount < 2)
        return 0;
    const QDateTime end = shift.endAt(date);
    // With the end at 17:00 and early at 10 the threshold is 16:50: a last scan at 16:45 returns
    // 15, one at 16:55 returns 0.
    if (lastScan < end.addSecs(-qint64(*shift.early) * 60))
        return int(minutesBetween(lastScan, end)); // the whole shortfall, grace included
    return 0;
}

int ShiftDay::overtimeMinutes() const
{
    if (scanCount < 2)
        return 0;
    const QDateTime end = shift.endAt(date);
    return lastScan > end ? int(minutesBetween(end, lastScan)) : 0;
}

int ShiftDay::workedMinutes() const
{
    if (scanCount < 2)
        return 0;
    // The break is taken from the span, never below zero: 08:00 to 16:00 with a 30-minute break
    // gives 450.
    return std::max<int>(0, int(minutesBetween(firstScan, lastScan)) - shift.breakMinutes);
}

namespace {

QDate shiftDayOf(const QDateTime& time, const ShiftBook::PersonShifts& person)
{
    const QDate day = time.date();
    const QDate prev = day.addDays(-1);
    const Shift& last = person.on(prev);
    // Only a night shift that applied on the previous day can claim scans of this day.
    if (last.start < last.end || !last.applies(prev))
        return day;
    // The middle of the free time between last night's end and the next start: the shift that
    // applies on the new day, else the same night again. Cutting at the next start itself would
    // book an early arrival for the day shift to the night before.
    const Shift& next = person.on(day);
    const int nextStart = next.applies(day) ? next.start : last.start;
    // With last night ending at 360 (06:00) and the next start at 1320 (22:00), the cut is 360 +
    // 480 = 840: a scan at 13:59 goes to the previous day, one at 14:00 to this day.
    const int cut = last.end + (nextStart - last.end) / 2;
    const QTime clock = time.time();
    return clock.hour() * 60 + clock.minute() < cut ? prev : day;
}

} // namespace

QDate shiftDayOf(const AccessEvent& event, const ShiftBook& book)
{
    return shiftDayOf(event.time, book.personShifts(event.employeeNo));
}

std::vector<ShiftDay> summarizeByShift(const std::vector<AccessEvent>& events,
                                       const ShiftBook& book)
{
    // One string lookup per scan: people get a number, and a shift day is keyed by that number
    // and the day.
    std::unordered_map<QString, std::pair<quint32, ShiftBook::PersonShifts>, QStringHash> people;
    std::unordered_map<quint64, size_t> index;
    std::vector<ShiftDay> days;
    index.reserve(events.size() / 2 + 1);
    for (const AccessEvent& event : events) {
        // Refused scans and scans without an employee number form no shift day.
        if (event.employeeNo.isEmpty() || event.isFailure())
            continue;
        auto person = people.find(event.employeeNo);
        if (person == people.end()) {
            // The number is the map size before insertion, so people are numbered 0, 1, 2 in order
            // of first scan.
            person =
                people
                    .emplace(event.employeeNo, std::make_pair(quint32(people.size()),
                                                              book.personShifts(event.employeeNo)))
                    .first;
        }
        const auto& [number, shifts] = person->second;
        const QDate day = shiftDayOf(event.time, shifts);
        // The person's number fills the high 32 bits and the Julian day the low 32 bits.
        const quint64 key = (quint64(number) << 32) | quint32(day.toJulianDay());
        auto [it, added] = index.try_emplace(key, days.size());
        if (added) {
            // The shift is the one in force on the shift day, not the scan's calendar day. Events
            // need not be in order, as first and last are widened below.
            days.push_back(ShiftDay{day, event.employeeNo, event.name, shifts.on(day), event.time,
                                    event.time, 1});
            continue;
        }
        ShiftDay& entry = days[it->second];
        if (event.time < entry.firstScan)
            entry.firstScan = event.time;
        if (event.time > entry.lastScan)
            entry.lastScan = event.time;
        ++entry.scanCount;
        // The name comes from the first scan that carries one.
        if (entry.name.isEmpty())
            entry.name = event.name;
    }
    // Sorting indexes moves no shift day until the final order is known.
    std::vector<size_t> order(days.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (days[a].date != days[b].date)
            return days[a].date > days[b].date;
        return days[a].name < days[b].name;
    });
    std::vector<ShiftDay> sorted;
    sorted.reserve(days.size());
    for (size_t i : order)
        sorted.push_back(std::move(days[i]));
    return sorted;
}

QDate fetchEndFor(QDate lastDay, QDate today)
{
    // For a period ending yesterday the end is today; for one ending today it stays today.
    return std::min(lastDay.addDays(1), today);
}

QString durationLabel(int minutes)
{
    const int h = minutes / 60;
    const int m = minutes % 60;
    if (h == 0)
        return QString::number(m) + QLatin1Char('m');
    if (m == 0)
        return QString::number(h) + QLatin1Char('h');
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

int roundedMean(qint64 sum, qint64 count)
{
    // Computes floor(|sum| / count + 1/2) in integers: sum 7 over 2 gives (14 + 2) / 4 = 4, and -7
    // gives -4. Count must be positive.
    const qint64 twice = 2 * std::llabs(sum) + count;
    const qint64 magnitude = twice / (2 * count);
    return int(sum < 0 ? -magnitude : magnitude);
}

UserAttendance::UserAttendance(QString employeeNo_, std::vector<AccessEvent> events_,
                               QDate firstDay, std::optional<QDate> accessStart,
                               const ShiftBook& book, QDate lastDay, QDateTime now)
    : employeeNo(std::move(employeeNo_)), events(std::move(events_))
{
    const QDate today = now.date();
    rejected = int(std::count_if(events.begin(), events.end(),
                                 [](const AccessEvent& e) { return e.isFailure(); }));
    // One entry per shift day date; emplace keeps the first should two share a date.
    std::unordered_map<qint64, ShiftDay> byDate;
    for (ShiftDay& day : summarizeByShift(events, book)) {
        acceptedScans += day.scanCount;
        byDate.emplace(day.date.toJulianDay(), std::move(day));
    }
    qint64 arrivalSum = 0;
    qint64 fromStartSum = 0;
    qint64 durationSum = 0;
    int durationDays = 0;
    // Starts no later than today, so future days give no rows; nothing runs when firstDay is
    // later.
    for (QDate d = std::min(lastDay, today); d >= firstDay; d = d.addDays(-1)) {
        if (auto found = byDate.find(d.toJulianDay()); found != byDate.end()) {
            const ShiftDay& sd = found->second;
            DayRow row{d,
                       DaySummary{sd.firstScan, sd.lastScan, sd.scanCount},
                       sd.isLate() ? DayStatus::late : DayStatus::onTime,
                       sd.fromStartMinutes(),
                       sd.shift,
                       sd};
            ++daysPresent;
            if (row.status == DayStatus::late) {
                ++lateDays;
                // The total counts from the shift's start, grace included: 09:20 against a 09:00
                // start with 15 minutes' grace adds 20.
                lateMinutesTotal += row.fromStartMinutes;
            }
            if (sd.earlyLeaveMinutes() > 0)
                ++earlyLeaveDays;
            overtimeMinutes += sd.overtimeMinutes();
            arrivalSum += sd.arrivalMinutes();
            fromStartSum += row.fromStartMinutes;
            if (sd.scanCount >= 2) {
                ++durationDays;
                durationSum += std::max<qint64>(0, minutesBetween(sd.firstScan, sd.lastScan) -
                                                       sd.shift.breakMinutes);
            }
            days.push_back(std::move(row));
            continue;
        }
        const Shift& shift = book.shiftFor(employeeNo, d);
        // Absent only where the shift applies, on or after accessStart, and for today only once
        // the cutoff has passed; other days without scans give no row.
        const bool expected = shift.applies(d) && (!accessStart || d >= *accessStart) &&
                              (d != today || now >= shift.cutoffAt(today));
        if (expected) {
            days.push_back(DayRow{d, std::nullopt, DayStatus::absent, 0, shift, std::nullopt});
            ++absentDays;
        }
    }
    onTimeDays = daysPresent - lateDays;
    if (daysPresent > 0) {
        // Arrivals after midnight exceed 1440, so the mean is wrapped: 1510 becomes 70, 1:10 AM.
        avgArrivalMinutes = (roundedMean(arrivalSum, daysPresent) % 1440 + 1440) % 1440;
        avgFromStartMinutes = roundedMean(fromStartSum, daysPresent);
    }
    if (durationDays > 0)
        avgDurationMinutes = roundedMean(durationSum, durationDays);
}

std::optional<double> UserAttendance::punctuality() const
{
    if (daysPresent == 0)
        return std::nullopt;
    // Empty when no day was present, rather than dividing by zero.
    return double(onTimeDays) / daysPresent;
}

std::optional<double> UserAttendance::attendanceRate() const
{
    if (daysPresent + absentDays == 0)
        return std::nullopt;
    return double(daysPresent) / (daysPresent + absentDays);
}

std::vector<DayRow> UserAttendance::daysWhere(std::optional<DayStatus> status) const
{
    std::vector<DayRow> rows;
    // Without a status every row is kept; the order stays newest first.
    std::copy_if(days.begin(), days.end(), std::back_inserter(rows),
                 [&](const DayRow& row) { return !status || row.status == *status; });
    return rows;
}
