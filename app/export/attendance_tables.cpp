/*
 * Builds the export tables from lists of access events and shift days, each with fixed English
 * headers and fixed date and time formats, and makes the base name for the exported files. scanRow
 * is shared by scansTable and by writers that take events one at a time, so both produce identical
 * rows.
 */
#include "app/export/attendance_tables.h"

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kTime = QStringLiteral("HH:mm:ss");
} // namespace

ExportTable scansTable(const std::vector<AccessEvent>& events)
{
    // The last member, the numeric columns, is empty, so in XLSX every scan cell stays text and an
    // employee ID such as "007" keeps its leading zeros.
    ExportTable table{QStringLiteral("Scans"),
                      {QStringLiteral("Date"), QStringLiteral("Time"),
                       QStringLiteral("Employee ID"), QStringLiteral("Name"),
                       QStringLiteral("Method"), QStringLiteral("Result")},
                      {},
                      {}};
    table.rows.reserve(events.size());
    for (const AccessEvent& e : events)
        table.rows.push_back(scanRow(e));
    return table;
}

QStringList scanRow(const AccessEvent& e)
{
    return {e.time.toString(kDate), e.time.toString(kTime), e.employeeNo, e.name,
            methodLabel(e.method()),
            e.isFailure() ? QStringLiteral("Rejected") : QStringLiteral("Accepted")};
}

ExportTable shiftSummaryTable(const std::vector<ShiftDay>& records)
{
    // Columns 5, 8, 9 and 10 (Scans, Late, Early leave and Overtime minutes, counting Date as 0)
    // are written as numbers in XLSX.
    ExportTable table{
        QStringLiteral("Summary"),
        {QStringLiteral("Date"), QStringLiteral("Employee ID"), QStringLiteral("Name"),
         QStringLiteral("First in"), QStringLiteral("Last scan"), QStringLiteral("Scans"),
         QStringLiteral("Status"), QStringLiteral("Shift"), QStringLiteral("Late minutes"),
         QStringLiteral("Early leave minutes"), QStringLiteral("Overtime minutes")},
        {},
        {5, 8, 9, 10}};
    table.rows.reserve(records.size());
    for (const ShiftDay& day : records) {
        const bool late = day.isLate();
        // Late minutes are written as 0 on an on-time day, whatever fromStartMinutes would return.
        table.rows.push_back(
            {day.date.toString(kDate), day.employeeNo, day.name, day.firstScan.toString(kTime),
             day.lastScan.toString(kTime), QString::number(day.scanCount),
             late ? QStringLiteral("Late") : QStringLiteral("On time"), day.shift.name,
             QString::number(late ? day.fromStartMinutes() : 0),
             QString::number(day.earlyLeaveMinutes()), QString::number(day.overtimeMinutes())});
    }
    return table;
}

QString exportBaseName(const QString& suffix, QDate first, QDate last)
{
    QString name = QStringLiteral("attendance") + suffix + QLatin1Char('_') + first.toString(kDate);
    // A single-day export ends with its one date; a longer period appends "_to_" and the last
    // date.
    if (first != last)
        name += QStringLiteral("_to_") + last.toString(kDate);
    return name;
}
