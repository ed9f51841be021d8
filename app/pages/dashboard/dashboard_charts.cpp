/*
 * Turns one Analytics snapshot into the plain maps and lists that the dashboard's charts and
 * meters are drawn from. Each public function reads only its argument and returns fresh values, so
 * they can run in any order; content() calls them together on every rebuild. Numbers become
 * display text through the helpers here and the shared figure_texts formatters. Every chart map
 * also carries a `summary` string that spells out the same figures in words.
 */
#include "app/pages/dashboard/dashboard_charts.h"

#include "app/ui/figure_texts.h"
#include "app/shifts/analytics.h"
#include "app/ui/pal.h"

#include <QTime>

#include <algorithm>
#include <cmath>

using namespace figure_texts;

namespace dashboard {

namespace {

// Rounds to a whole percent, so 0.756 gives "76%" and 1.0 gives "100%". The input is a 0 to 1
// fraction, so callers holding percentages divide by 100 first.
QString percent(double fraction)
{
    return QString::number(qRound(fraction * 100)) + u'%';
}

// Hour of the day as a US clock label, so 0 gives "12 AM" and 13 gives "1 PM".
QString hourText(int hour)
{
    return usLocale().toString(QTime(hour, 0), QStringLiteral("h AP"));
}

// The earliest hour holding the largest value.
template <typename Values>
int busiest(const Values& values)
{
    // std::max_element returns the first of equal maxima, which is why ties go to the earliest
    // hour. An all-zero series gives hour 0, so callers test the value at that hour rather than
    // trusting the index.
    return int(std::max_element(values.begin(), values.end()) - values.begin());
}

// One legend entry. The icon stays empty unless a caller passes one, and only methods() does.
QVariantMap legendRow(QString label, QString value, Pal::Tone tone, QString icon = {})
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon}};
}

// Label for the missing figure: "Not in yet" while a.beforeCutoff holds, "Absent" after it.
QString notInWord(const Analytics& a)
{
    return a.beforeCutoff ? QStringLiteral("Not in yet") : QStringLiteral("Absent");
}

} // namespace

// Stacked daily bars for the period: one on-time and one late value per entry of a.trend, plus a
// tooltip and a spoken line for every day.
QVariantMap trend(const Analytics& a)
{
    const int days = int(a.trend.size());
    // Bars thin as the period grows: 26 up to 7 days, 16 up to 14 days, 9 beyond that. The radius
    // below is half the width capped at 7, giving 7, 7 and 4.5.
    const double width = days <= 7 ? 26 : days <= 14 ? 16 : 9;
    QVariantList onTime;
    QVariantList late;
    QStringList labels;
    QStringList tips;
    QStringList spoken;
    for (int i = 0; i < days; ++i) {
        const TrendDay& day = a.trend[size_t(i)];
        onTime.append(day.onTime);
        late.append(day.late);
        // Short periods label every bar. From 15 days on, only every third day and the last one
        // get a label, so for 30 days indices 0, 3, ..., 27 and 29 are labelled. The rest get an
        // empty string so the list stays aligned with the bars.
        const bool labelled = days < 15 || i % 3 == 0 || i == days - 1;
        // Up to a week the label is the weekday name; longer periods show the day of the month.
        labels.append(!labelled ? QString()
                      : days <= 7 ? usLocale().toString(day.date, QStringLiteral("ddd"))
                                  : QString::number(day.date.day()));
        const QString date = usLocale().toString(day.date, QStringLiteral("ddd, MMM d"));
        const QString figures = QStringLiteral("%1 on time · %2 late").arg(day.onTime).arg(day.late);
        tips.append(date + u'\n' + figures);
        spoken.append(date + QStringLiteral(": ") + figures);
    }
    // The two series keep the same order as their colours: on time with Good, late with Warn.
    // Punctuality and average arrival show "-" when the analytics hold no value for them.
    return {{QStringLiteral("series"), QVariantList{onTime, late}},
            {QStringLiteral("colors"), QVariantList{Pal::Good, Pal::Warn}},
            {QStringLiteral("labels"), labels},
            {QStringLiteral("tips"), tips},
            {QStringLiteral("barWidth"), width},
            {QStringLiteral("radius"), std::min(width / 2, 7.0)},
            {QStringLiteral("punctual"), a.punctuality ? percent(*a.punctuality) +
                                                             QStringLiteral(" punctual")
                                                       : QStringLiteral("-")},
            {QStringLiteral("avgArrival"), a.avgArrivalMinutes
                                               ? QStringLiteral("Avg arrival ") +
                                                     clockLabel(*a.avgArrivalMinutes)
                                               : QStringLiteral("-")},
            {QStringLiteral("summary"),
             QString(QStringLiteral("Attendance trend. ") + spoken.join(QStringLiteral("; ")))}};
}

// Today's doughnut in three parts (on time, late and not in), with the attendance rate in the
// middle.
QVariantMap glance(const Analytics& a)
{
    const int late = int(a.lateToday.size());
    // On a day off nobody counts as missing, so the third slice is 0 and its legend value is "-".
    // The centre also shows "-" then, or whenever there is no rate.
    const int notIn = a.isWorkDay ? int(a.notIn.size()) : 0;
    const QString centre = a.isWorkDay && a.attendanceRate ? percent(*a.attendanceRate)
                                                           : QStringLiteral("-");
    const QString notInValue = a.isWorkDay ? QString::number(notIn) : QStringLiteral("-");
    // Before the cutoff the missing slice is Muted rather than Bad, matching the softer word from
    // notInWord.
    const Pal::Tone notInTone = a.beforeCutoff ? Pal::Muted : Pal::Bad;
    // The values list and the legend rows share one order, so slice i and legend row i describe
    // the same figure. The two-argument arg at the end fills %4 and %5 with the count and the
    // lowercased word, e.g. "3 absent".
    return {{QStringLiteral("values"), QVariantList{a.onTimeToday, late, notIn}},
            {QStringLiteral("colors"),
             QVariantList{Pal::Good, Pal::Warn, notInTone}},
            {QStringLiteral("centre"), centre},
            {QStringLiteral("legend"),
             QVariantList{legendRow(QStringLiteral("On time"), QString::number(a.onTimeToday),
                                    Pal::Good),
                          legendRow(QStringLiteral("Late"), QString::number(late), Pal::Warn),
                          legendRow(notInWord(a), notInValue, notInTone)}},
            {QStringLiteral("summary"),
             QStringLiteral("Today at a glance: %1 attendance, %2 on time, %3 late, %4 %5")
                 .arg(centre)
                 .arg(a.onTimeToday)
                 .arg(late)
                 .arg(notInValue, notInWord(a).toLower())}};
}

// Hour-by-hour series of today's scans against the period's average, 24 points each. Both
// a.hoursToday and a.hoursAvg must hold at least 24 entries.
QVariantMap traffic(const Analytics& a)
{
    QVariantList today;
    QVariantList average;
    QStringList labels;
    QStringList tips;
    for (int h = 0; h < 24; ++h) {
        today.append(a.hoursToday[size_t(h)]);
        average.append(a.hoursAvg[size_t(h)]);
        // Axis labels fall every third hour (0, 3, ..., 21), with blanks between so the label list
        // stays 24 long.
        labels.append(h % 3 == 0 ? hourLabel(h) : QString());
        tips.append(hourText(h) + u'\n' +
                    QStringLiteral("%1 today · %2 avg")
                        .arg(a.hoursToday[size_t(h)])
                        .arg(usLocale().toString(a.hoursAvg[size_t(h)], 'f', 1)));
    }
    const int peakToday = busiest(a.hoursToday);
    const int usualPeak = busiest(a.hoursAvg);
    QString subtitle;
    // An empty day is detected by the peak's value, because busiest() still answers 0 when every
    // hour is 0.
    if (a.hoursToday[size_t(peakToday)] <= 0) {
        subtitle = QStringLiteral("No accepted scans yet today");
    } else {
        // Example: with 14 scans at hour 9 as today's maximum and an average peaking at hour 8,
        // the subtitle reads "Busiest today: 9 AM · usual peak 8 AM". The usual peak is left off
        // when the average is zero throughout.
        subtitle = QStringLiteral("Busiest today: ") + hourText(peakToday);
        if (a.hoursAvg[size_t(usualPeak)] > 0)
            subtitle += QStringLiteral(" · usual peak ") + hourText(usualPeak);
    }
    // The average comes first in the series, in Muted at 0.35 opacity, and today second at full
    // strength. The colours and opacities index the series in that order.
    return {{QStringLiteral("series"), QVariantList{average, today}},
            {QStringLiteral("colors"), QVariantList{Pal::Muted, Pal::Accent}},
            {QStringLiteral("opacities"), QVariantList{0.35, 1.0}},
            {QStringLiteral("labels"), labels},
            {QStringLiteral("tips"), tips},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("summary"), QString(QStringLiteral("Traffic by hour. ") + subtitle)}};
}

// Doughnut of how scans got in, over face, card and fingerprint only.
QVariantMap methods(const Analytics& a)
{
    struct Method {
        AccessMethod method;
        Pal::Tone tone;
        QString icon;
    };
    const Method shown[] = {{AccessMethod::face, Pal::Accent, QStringLiteral("face")},
                            {AccessMethod::card, Pal::Violet, QStringLiteral("contactless")},
                            {AccessMethod::fingerprint, Pal::Teal, QStringLiteral("fingerprint")}};
    // The total sums just these three methods, so any other method in a.methodCounts adds nothing
    // and the shares below are taken among the shown slices.
    qint64 total = 0;
    for (const Method& m : shown) {
        const auto it = a.methodCounts.find(m.method);
        total += it == a.methodCounts.end() ? 0 : it->second;
    }
    QVariantList values;
    QVariantList colors;
    QVariantList legend;
    QStringList spoken;
    for (const Method& m : shown) {
        const auto it = a.methodCounts.find(m.method);
        // A method missing from the map counts as 0.
        const int count = it == a.methodCounts.end() ? 0 : it->second;
        values.append(count);
        colors.append(m.tone);
        // Example: face 30, card 10 and fingerprint 0 give a total of 40 and the values "30 ·
        // 75%", "10 · 25%" and "0 · 0%". With a total of 0, every share is 0 instead of dividing
        // by zero.
        const QString value =
            QStringLiteral("%1 · %2%")
                .arg(count)
                .arg(total > 0 ? qRound(double(count) * 100 / double(total)) : 0);
        legend.append(legendRow(methodLabel(m.method), value, m.tone, m.icon));
        spoken.append(methodLabel(m.method) + u' ' + value);
    }
    // The `empty` text is set only when nothing was counted, and the centre shows the total
    // through compactCount.
    return {{QStringLiteral("subtitle"), QStringLiteral("Accepted scans, last %1 days")
                                             .arg(a.overview.days)},
            {QStringLiteral("values"), values},
            {QStringLiteral("colors"), colors},
            {QStringLiteral("centre"), compactCount(total)},
            {QStringLiteral("legend"), legend},
            {QStringLiteral("empty"), total > 0 ? QString()
                                                : QStringLiteral("No accepted scans in this period.")},
            {QStringLiteral("summary"), QStringLiteral("How people get in: %1 scans; %2")
                                            .arg(total)
                                            .arg(spoken.join(QStringLiteral(", ")))}};
}

// One meter per credential kind, each showing the share of all users enrolled with it.
QVariantList coverage(const Analytics& a)
{
    const auto meter = [&](QString label, int n, Pal::Tone tone) {
        // With no users every fraction is 0, which avoids a division by zero. Example: 40 face
        // photos among 50 users give fraction 0.8 and the value "40 / 50 · 80%".
        const double fraction = a.totalUsers > 0 ? double(n) / a.totalUsers : 0.0;
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), QStringLiteral("%1 / %2 · %3")
                                                         .arg(n)
                                                         .arg(a.totalUsers)
                                                         .arg(percent(fraction))},
                           {QStringLiteral("fraction"), fraction},
                           {QStringLiteral("tone"), tone}};
    };
    return {meter(QStringLiteral("Face photo"), a.withFace, Pal::Accent),
            meter(QStringLiteral("Fingerprint"), a.withFp, Pal::Teal),
            meter(QStringLiteral("Card"), a.withCard, Pal::Violet)};
}

// Terminal load and storage rows, added only for what the device reported: CPU and memory from the
// status, stored users and events from the capacity.
QVariantMap health(const Analytics& a)
{
    const auto& status = a.overview.status;
    const auto& capacity = a.overview.capacity;
    QVariantList rows;
    // Load figures arrive as percentages, so they are divided by 100 for percent() and clamped to
    // 0..1 for the bar. A value of 135 would read "135%" but fill the bar only to 1.
    const auto load = [&](QString label, const std::optional<double>& value) {
        if (value)
            rows.append(QVariantMap{{QStringLiteral("label"), label},
                                    {QStringLiteral("value"), percent(*value / 100)},
                                    {QStringLiteral("fraction"), std::clamp(*value / 100, 0.0, 1.0)}});
    };
    // Storage shows used over max when a maximum is known, otherwise the used count alone. The
    // fraction falls back to -1 when fraction() gives none.
    const auto stored = [&](QString label, const std::optional<CapacityItem>& item) {
        if (!item)
            return;
        const QString value = item->max ? QStringLiteral("%1 / %2").arg(item->used).arg(*item->max)
                                        : QString::number(item->used);
        rows.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("value"), value},
                                {QStringLiteral("fraction"), item->fraction().value_or(-1.0)}});
    };
    if (status) {
        load(QStringLiteral("CPU"), status->cpu);
        load(QStringLiteral("Memory"), status->memory);
    }
    if (capacity) {
        stored(QStringLiteral("Users stored"), capacity->users);
        stored(QStringLiteral("Events stored"), capacity->events);
    }
    // Uptime becomes the subtitle when the status has it. With no rows at all, the `empty` text is
    // filled.
    return {{QStringLiteral("subtitle"), status && status->uptime
                                             ? QStringLiteral("Up for ") +
                                                   uptimeText(*status->uptime)
                                             : QStringLiteral("Load and storage on the terminal")},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("empty"), rows.isEmpty()
                                          ? QStringLiteral("This device did not report load or capacity.")
                                          : QString()}};
}

} // namespace dashboard
