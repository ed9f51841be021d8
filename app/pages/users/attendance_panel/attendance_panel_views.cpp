/*
 * Turns one person's UserAttendance into the data the attendance panel's QML draws: an arrival bar
 * chart, a day calendar, the figure tiles, and a suffix for export file names. The chart and
 * calendar walk the record's days from the back, which gives oldest first. They take the shift for
 * its start and rules and return plain QVariant data, with dates and times in the US locale.
 * Nothing is kept between calls.
 */
#include "app/pages/users/attendance_panel/attendance_panel_views.h"

#include "app/ui/figure_texts.h"
#include "app/shifts/shift_attendance.h"
#include "app/ui/pal.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

using figure_texts::usLocale;

namespace attendance_panel {

namespace {

// The calendar refuses a period with more than 120 days between its first and last shown day, so
// it shows 121 days at most.
constexpr int maxCalendarSpan = 120;

QString dayText(QDate day)
{
    return usLocale().toString(day, QStringLiteral("ddd, MMM d"));
}

QString clockText(const QDateTime& time)
{
    return usLocale().toString(time.time(), QStringLiteral("h:mm AP"));
}

// 0 gives "start", 30 gives "+30m" and -30 gives "-30m"; the minus sign comes from the number
// itself.
QString tickLabel(int minutes)
{
    if (minutes == 0)
        return QStringLiteral("start");
    return (minutes > 0 ? QStringLiteral("+") : QString()) + QString::number(minutes) + u'm';
}

QVariantMap tile(QString caption, QString value, QString detail, Pal::Tone tone, QString icon)
{
    return {{QStringLiteral("caption"), caption},
            {QStringLiteral("value"), value},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon}};
}

// Rounds to a whole percent: 0.874 gives "87%".
QString percent(double fraction)
{
    return QString::number(qRound(fraction * 100)) + u'%';
}

} // namespace

QVariantMap arrivalChart(const UserAttendance& record, const Shift& shift)
{
    // Only days with a summary become bars, oldest first.
    std::vector<const DayRow*> present;
    for (auto it = record.days.rbegin(); it != record.days.rend(); ++it)
        if (it->summary)
            present.push_back(&*it);
    const int bars = int(present.size());
    // Bar width and label spacing shrink as the bar count grows. Up to 10 bars, each is 22 wide
    // and labelled; up to 31, each is 12 wide with every third labelled; beyond that, 6 wide with
    // every seventh labelled.
    const double width = bars <= 10 ? 22 : bars <= 31 ? 12 : 6;
    const int every = bars <= 10 ? 1 : bars <= 31 ? 3 : 7;
    QVariantList values;
    QVariantList colors;
    QStringList labels;
    QStringList tips;
    // The axis always covers at least 30 minutes early to 60 minutes late, widened by any day
    // beyond that.
    int lowest = -30;
    int highest = 60;
    for (int i = 0; i < bars; ++i) {
        const DayRow& row = *present[size_t(i)];
        const bool late = row.status == DayStatus::late;
        values.append(row.fromStartMinutes);
        colors.append(late ? Pal::Warn : Pal::Good);
        labels.append(i % every == 0 ? usLocale().toString(row.date, QStringLiteral("d MMM"))
                                     : QString());
        tips.append(dayText(row.date) + QStringLiteral("\nIn at ") +
                    clockText(row.summary->firstScan) + QStringLiteral(" · ") +
                    (late ? QStringLiteral("%1 min after start").arg(row.fromStartMinutes)
                          : QStringLiteral("on time")));
        lowest = std::min(lowest, row.fromStartMinutes);
        highest = std::max(highest, row.fromStartMinutes);
    }
    // Bounds round outward to multiples of 30. With extremes -10 and 75, lowest stays -30 and
    // highest 75 rounds up to 90, a span of 120, so the step is 30 and the ticks are -30m, start,
    // +30m, +60m, +90m. A span above 240 uses a step of 60.
    const int low = int(std::floor(lowest / 30.0)) * 30;
    const int high = int(std::ceil(highest / 30.0)) * 30;
    const int step = high - low > 240 ? 60 : 30;
    QStringList ticks;
    for (int v = low; v <= high; v += step)
        ticks.append(tickLabel(v));
    // The corner radius is half the bar width capped at 6, so widths 22 and 12 give 6 and width 6
    // gives 3. The summary repeats every tip on one line, with newlines turned into spaces.
    return {{QStringLiteral("values"), values},
            {QStringLiteral("barColors"), colors},
            {QStringLiteral("labels"), labels},
            {QStringLiteral("tips"), tips},
            {QStringLiteral("barWidth"), width},
            {QStringLiteral("radius"), std::min(width / 2, 6.0)},
            {QStringLiteral("rangeMin"), low},
            {QStringLiteral("rangeMax"), high},
            {QStringLiteral("rangeStep"), step},
            {QStringLiteral("tickLabels"), ticks},
            {QStringLiteral("lateAfter"), shift.late},
            {QStringLiteral("subtitle"),
             QStringLiteral("Minutes after the shift starts (%1). Bars above the dashed line are "
                            "late.")
                 .arg(clockLabel(shift.start))},
            {QStringLiteral("empty"),
             bars == 0 ? QStringLiteral("No arrivals in this period.") : QString()},
            {QStringLiteral("summary"),
             QString(QStringLiteral("Arrival time. ") +
                     tips.join(QStringLiteral("; ")).replace(u'\n', u' '))}};
}

QVariantMap calendar(const UserAttendance& record, QDate first, QDate last, QDate today)
{
    // Days after today are never shown. A period ending in the future stops at today, and one
    // starting after today returns the message with no cells.
    const QDate end = std::min(last, today);
    const qint64 span = first.daysTo(end);
    if (span < 0 || span > maxCalendarSpan)
        return {{QStringLiteral("cells"), QVariantList()},
                {QStringLiteral("message"), QStringLiteral("Pick a period of up to four months.")}};
    QVariantList cells;
    // The row iterator and the date move forward together, so the walk is a single pass; this
    // relies on record.days being ordered by date, newest first.
    auto row = record.days.rbegin(); // oldest first
    for (QDate d = first; d <= end; d = d.addDays(1)) {
        while (row != record.days.rend() && row->date < d)
            ++row;
        const DayRow* found = row != record.days.rend() && row->date == d ? &*row : nullptr;
        // A date without a row is shown faint and unfilled, as a day with no attendance expected.
        Pal::Tone tone = Pal::Faint;
        QString status = QStringLiteral("No attendance expected");
        if (found && found->status == DayStatus::absent) {
            tone = Pal::Bad;
            status = QStringLiteral("Absent");
        } else if (found) {
            const bool late = found->status == DayStatus::late;
            tone = late ? Pal::Warn : Pal::Good;
            status = (late ? QStringLiteral("Late · in at ") : QStringLiteral("On time · in at ")) +
                     clockText(found->summary->firstScan);
        }
        cells.append(QVariantMap{{QStringLiteral("day"), d.day()},
                                 {QStringLiteral("tone"), tone},
                                 {QStringLiteral("filled"), found != nullptr},
                                 {QStringLiteral("tip"), QString(dayText(d) + u'\n' + status)}});
    }
    return {{QStringLiteral("cells"), cells},
            {QStringLiteral("message"),
             cells.isEmpty() ? QStringLiteral("Pick a period of up to four months.") : QString()}};
}

QVariantList figures(const UserAttendance& r, const Shift& shift)
{
    // Both values are optional; without them the tile detail shows a fallback text instead of a
    // percent.
    const auto rate = r.attendanceRate();
    const auto punctuality = r.punctuality();
    // There are seven tiles in a fixed order. The absent and early-leave tiles turn muted at zero,
    // and the scans tile turns bad when any scan was rejected.
    return {
        tile(QStringLiteral("Days present"), QString::number(r.daysPresent),
             rate ? percent(*rate) + QStringLiteral(" attendance")
                  : QStringLiteral("No expected days yet"),
             Pal::Good, QStringLiteral("check")),
        tile(QStringLiteral("Late days"), QString::number(r.lateDays),
             punctuality ? percent(*punctuality) + QStringLiteral(" on time") : QStringLiteral("-"),
             Pal::Warn, QStringLiteral("schedule")),
        tile(QStringLiteral("Absent days"), QString::number(r.absentDays),
             QStringLiteral("Work days with no scan"), r.absentDays > 0 ? Pal::Bad : Pal::Muted,
             QStringLiteral("personOff")),
        tile(QStringLiteral("Avg arrival"),
             r.avgArrivalMinutes ? clockLabel(*r.avgArrivalMinutes) : QStringLiteral("-"),
             r.avgDurationMinutes ? QStringLiteral("About ") + durationLabel(*r.avgDurationMinutes) +
                                        QStringLiteral(" worked")
                                  : QStringLiteral("On site time unknown"),
             Pal::Indigo, QStringLiteral("event")),
        tile(QStringLiteral("Early leaves"), QString::number(r.earlyLeaveDays),
             shift.early ? QStringLiteral("Left before the shift ended")
                         : QStringLiteral("Not tracked for this shift"),
             r.earlyLeaveDays > 0 ? Pal::Warn : Pal::Muted, QStringLiteral("trendDown")),
        tile(QStringLiteral("Overtime"),
             r.overtimeMinutes > 0 ? durationLabel(r.overtimeMinutes) : QStringLiteral("-"),
             QStringLiteral("After the shift ended"), Pal::Indigo,
             QStringLiteral("trendUp")),
        tile(QStringLiteral("Accepted scans"), QString::number(r.acceptedScans),
             r.rejected > 0 ? QStringLiteral("%1 rejected").arg(r.rejected)
                            : QStringLiteral("No rejected scans"),
             r.rejected > 0 ? Pal::Bad : Pal::Good, QStringLiteral("face")),
    };
}

QString fileSuffix(const QString& name, const QString& employeeNo)
{
    // With no name, the number is used: employee number 17 gives "_ID_17".
    if (name.isEmpty())
        return QStringLiteral("_ID_") + employeeNo;
    // The expression is compiled once. Each run of characters other than ASCII letters and digits
    // becomes one underscore, so "R&D Team 2" gives "_R_D_Team_2", and accented letters are
    // replaced too.
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9]+"));
    return u'_' + QString(name).replace(others, QStringLiteral("_"));
}

} // namespace attendance_panel
