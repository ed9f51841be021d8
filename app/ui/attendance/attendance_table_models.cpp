/*
 * Turns attendance records into the texts, numbers and colours that the Attendance page's table
 * cells bind to by role name. Each data() call finds its record through recordAt, which yields
 * null for an invalid index. It then formats the one role asked for, on demand, in the US locale.
 * Unknown roles give an empty QVariant. personText supplies the person column for both tables.
 */
#include "app/ui/attendance/attendance_table_models.h"

#include "app/ui/figure_texts.h"
#include "app/ui/pal.h"

#include <QColor>

using figure_texts::usLocale;

QString personText(const QString& name, const QString& employeeNo)
{
    // The fallbacks go in order: no name and number "42" gives "ID 42"; neither gives "Unknown".
    if (!name.isEmpty())
        return name;
    if (!employeeNo.isEmpty())
        return QStringLiteral("ID ") + employeeNo;
    return QStringLiteral("Unknown");
}

QVariant ScanTableModel::data(const QModelIndex& index, int role) const
{
    const AccessEvent* record = recordAt(index);
    if (!record)
        return {};
    const AccessEvent& scan = *record;
    switch (role) {
    // Twelve-hour time with seconds, with the date but no weekday, for the all-people table.
    case TimeText: return usLocale().toString(scan.time, QStringLiteral("MMM d · hh:mm:ss AP"));
    case DayTimeText:
        return usLocale().toString(scan.time, QStringLiteral("ddd, MMM d · hh:mm:ss AP"));
    case Person: return personText(scan.name, scan.employeeNo);
    // The scan table shows a dash for a missing number, while the summary's EmployeeNo role
    // returns the raw, possibly empty, text.
    case EmployeeNo: return scan.employeeNo.isEmpty() ? QStringLiteral("-") : scan.employeeNo;
    case Method: return int(scan.method());
    case MethodLabel: return methodLabel(scan.method());
    // A failure wins over all else; otherwise a scan carrying an employee number counts as
    // accepted, and one without is shown as a plain event.
    case Result:
        return scan.isFailure()                ? QStringLiteral("Rejected")
               : !scan.employeeNo.isEmpty() ? QStringLiteral("Accepted")
                                            : QStringLiteral("Event");
    // The tone mirrors Result case by case, so a row's colour always matches its word.
    case ResultTone:
        return int(scan.isFailure()                ? Pal::Bad
                   : !scan.employeeNo.isEmpty() ? Pal::Good
                                                : Pal::Muted);
    default: return {};
    }
}

QHash<int, QByteArray> ScanTableModel::roleNames() const
{
    // The keys are the names QML delegates read, such as model.timeText.
    return {{TimeText, "timeText"}, {DayTimeText, "dayTimeText"}, {Person, "person"},
            {EmployeeNo, "employeeNo"},
            {Method, "method"},     {MethodLabel, "methodLabel"}, {Result, "result"},
            {ResultTone, "resultTone"}};
}

QVariant SummaryTableModel::data(const QModelIndex& index, int role) const
{
    const ShiftDay* record = recordAt(index);
    if (!record)
        return {};
    const ShiftDay& day = *record;
    // Zero or negative minutes show a dash; the text argument is built before the test even when
    // it is thrown away.
    const auto minutesOrDash = [](int minutes, const QString& text) {
        return minutes > 0 ? text : QStringLiteral("-");
    };
    switch (role) {
    case DateText: return usLocale().toString(day.date, QStringLiteral("ddd, MMM d"));
    case Person: return personText(day.name, day.employeeNo);
    case EmployeeNo: return day.employeeNo;
    case ShiftName: return day.shift.name;
    case ShiftColor: return QColor::fromRgba(day.shift.color);
    // Only the clock time of the first scan is shown, since the day is in its own column.
    case FirstIn: return usLocale().toString(day.firstScan.time(), QStringLiteral("hh:mm AP"));
    case LastScan: return usLocale().toString(day.lastScan.time(), QStringLiteral("hh:mm AP"));
    case Scans: return day.scanCount;
    case Status:
        // The late text carries the minutes from fromStartMinutes, for example "Late · 7 min".
        return day.isLate() ? QStringLiteral("Late · %1 min").arg(day.fromStartMinutes())
                            : QStringLiteral("On time");
    case Late: return day.isLate();
    case EarlyLeave: {
        const int minutes = day.earlyLeaveMinutes();
        return minutesOrDash(minutes, QStringLiteral("%1 min").arg(minutes));
    }
    case Overtime: {
        const int minutes = day.overtimeMinutes();
        // Overtime goes through durationLabel, while early leave stays in plain minutes.
        return minutesOrDash(minutes, durationLabel(minutes));
    }
    default: return {};
    }
}

QHash<int, QByteArray> SummaryTableModel::roleNames() const
{
    // Keys match the Role enum one for one; a role left out here cannot be read from QML.
    return {{DateText, "dateText"},     {Person, "person"},       {EmployeeNo, "employeeNo"},
            {ShiftName, "shiftName"},   {ShiftColor, "shiftColor"}, {FirstIn, "firstIn"},
            {LastScan, "lastScan"},     {Scans, "scans"},         {Status, "status"},
            {Late, "late"},             {EarlyLeave, "earlyLeave"}, {Overtime, "overtime"}};
}
