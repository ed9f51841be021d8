#pragma once

#include "app/isapi/access_event.h"
#include "app/shifts/shift.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class ShiftBook;

// The current local time from the process-wide clock.
QDateTime appNow();

// One person's accepted scans of one shift day, judged against that day's shift.
struct ShiftDay {
    QDate date;
    QString employeeNo;
    QString name;
    Shift shift;
    QDateTime firstScan;
    QDateTime lastScan;
    int scanCount = 1;

    bool isLate() const { return firstScan > shift.cutoffAt(date); }
    // Minutes from the shift's start to the first scan; negative for an early arrival.
    int fromStartMinutes() const { return int(minutesBetween(shift.startAt(date), firstScan)); }
    // The first scan as a time of day on the wall clock of `date`; past 1440 when it fell after
    // midnight. Wall clock, so that a change of clocks does not move the arrival by an hour.
    int arrivalMinutes() const;
    int earlyLeaveMinutes() const;
    int overtimeMinutes() const;
    int workedMinutes() const;

    bool operator==(const ShiftDay&) const = default;
};

enum class DayStatus { onTime, late, absent };

struct DaySummary {
    QDateTime firstScan;
    QDateTime lastScan;
    int scanCount = 0;

    bool operator==(const DaySummary&) const = default;
};

// One day in a person's record: present (with its shift day) or absent.
struct DayRow {
    QDate date;
    std::optional<DaySummary> summary;
    DayStatus status = DayStatus::absent;
    int fromStartMinutes = 0;
    Shift shift;
    std::optional<ShiftDay> shiftDay;

    int overtimeMinutes() const { return shiftDay ? shiftDay->overtimeMinutes() : 0; }
    int earlyLeaveMinutes() const { return shiftDay ? shiftDay->earlyLeaveMinutes() : 0; }
    int workedMinutes() const { return shiftDay ? shiftDay->workedMinutes() : 0; }

    bool operator==(const DayRow&) const = default;
};

// Cut-offs of a few shifts on a few days, each built once: making a local date-time consults the
// time-zone rules, and the dashboard asks for the same few thousands of times.
class CutoffCache {
public:
    const QDateTime& cutoff(const Shift& shift, QDate day);
    bool isLate(const ShiftDay& day) { return day.firstScan > cutoff(day.shift, day.date); }

private:
    struct Entry {
        qint64 day;
        QString shiftId;
        int minutes;
        QDateTime at;
    };
    std::vector<Entry> _entries;
};

// The calendar day whose shift a scan belongs to: a night shift's scans after midnight belong to
// the day the shift started, up to the middle of the free time before the next shift.
QDate shiftDayOf(const AccessEvent& event, const ShiftBook& book);

// One entry per person and shift day from the accepted scans that carry an employee number,
// newest day first, then by name.
std::vector<ShiftDay> summarizeByShift(const std::vector<AccessEvent>& events,
                                       const ShiftBook& book);

// The last day whose events are needed to evaluate a period ending on `lastDay`: the day after
// it (for a night shift's scans after midnight), never later than today.
QDate fetchEndFor(QDate lastDay, QDate today = appNow().date());

// 125 → "2h 5m", 60 → "1h", 45 → "45m", 0 → "0m".
QString durationLabel(int minutes);

// Integer mean, halves away from zero.
int roundedMean(qint64 sum, qint64 count);

// One person over a period: present and absent days, newest first, with their totals.
class UserAttendance {
public:
    UserAttendance(QString employeeNo, std::vector<AccessEvent> events, QDate firstDay,
                   std::optional<QDate> accessStart, const ShiftBook& book, QDate lastDay,
                   QDateTime now = appNow());

    QString employeeNo;
    std::vector<AccessEvent> events;
    int rejected = 0;
    int acceptedScans = 0;
    std::vector<DayRow> days;
    int daysPresent = 0;
    int lateDays = 0;
    int onTimeDays = 0;
    int absentDays = 0;
    int earlyLeaveDays = 0;
    int overtimeMinutes = 0;
    int lateMinutesTotal = 0;
    std::optional<int> avgArrivalMinutes;
    std::optional<int> avgFromStartMinutes;
    std::optional<int> avgDurationMinutes;

    std::optional<double> punctuality() const;
    std::optional<double> attendanceRate() const;
    std::vector<DayRow> daysWhere(std::optional<DayStatus> status = std::nullopt) const;
};
