/*
 * Supplies the daily record's QML roles by turning each DayRow into display texts, a shift color
 * and a status tone, with dates and times in the US locale. roleNames gives QML the names for
 * these roles.
 */
#include "app/pages/users/attendance_panel/day_record_model.h"

#include "app/ui/figure_texts.h"
#include "app/ui/pal.h"

#include <QColor>

using figure_texts::usLocale;

QVariant DayRecordModel::data(const QModelIndex& index, int role) const
{
    const DayRow* record = recordAt(index);
    if (!record)
        return {};
    const DayRow& row = *record;
    // A row without a summary counts as absent. With fewer than two scans there is no span, so
    // last scan and on-site time both show "-".
    const bool absent = !row.summary;
    const bool oneScan = absent || row.summary->scanCount < 2;
    const auto clock = [](const QDateTime& t) {
        // Hours always take two digits, so nine in the morning shows as "09:00 AM".
        return usLocale().toString(t.time(), QStringLiteral("hh:mm AP"));
    };
    switch (role) {
    case DateText: return usLocale().toString(row.date, QStringLiteral("ddd, MMM d"));
    case ShiftName: return row.shift.name;
    case ShiftColor: return QColor::fromRgba(row.shift.color);
    case FirstIn: return absent ? QStringLiteral("-") : clock(row.summary->firstScan);
    case LastScan: return oneScan ? QStringLiteral("-") : clock(row.summary->lastScan);
    case OnSite: return oneScan ? QStringLiteral("-") : durationLabel(row.workedMinutes());
    case Scans: return absent ? QStringLiteral("-") : QString::number(row.summary->scanCount);
    case Status:
        return absent ? QStringLiteral("Absent")
               : row.status == DayStatus::late
                   ? QStringLiteral("Late · %1 min").arg(row.fromStartMinutes)
                   : QStringLiteral("On time");
    case StatusTone:
        // The tone is passed to QML as an int.
        return int(absent                             ? Pal::Bad
                   : row.status == DayStatus::late ? Pal::Warn
                                                   : Pal::Good);
    case Extra: {
        // Joins only the parts that apply: leaving 12 minutes early with 45 minutes of overtime
        // gives "Left 12m early · OT " followed by the duration label for 45 minutes. With
        // neither, the result is an empty string.
        QStringList parts;
        if (const int early = row.earlyLeaveMinutes(); early > 0)
            parts << QStringLiteral("Left %1m early").arg(early);
        if (const int overtime = row.overtimeMinutes(); overtime > 0)
            parts << QStringLiteral("OT ") + durationLabel(overtime);
        return parts.join(QStringLiteral(" · "));
    }
    default: return {};
    }
}

QHash<int, QByteArray> DayRecordModel::roleNames() const
{
    return {{DateText, "dateText"}, {ShiftName, "shiftName"}, {ShiftColor, "shiftColor"},
            {FirstIn, "firstIn"},   {LastScan, "lastScan"},   {OnSite, "onSite"},
            {Scans, "scans"},       {Status, "status"},       {StatusTone, "statusTone"},
            {Extra, "extra"}};
}
