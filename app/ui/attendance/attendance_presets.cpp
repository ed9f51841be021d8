/*
 * Turns a preset index into a period and formats periods for the attendance filter. Index 1 is
 * yesterday, 2 the last seven days, 3 this month and 4 last month; any other index means today. A
 * custom period is typed as ISO dates and must fall between January 1 three years back and today.
 * Texts use the US locale.
 */
#include "app/ui/attendance/attendance_presets.h"

#include "app/ui/figure_texts.h"

using figure_texts::usLocale;

namespace attendance {

Period presetPeriod(int preset, QDate today)
{
    switch (preset) {
    case 1: return {today.addDays(-1), today.addDays(-1)};
    // Seven days counting today: on the 10th this gives the 4th to the 10th.
    case 2: return {today.addDays(-6), today};
    case 3: return {QDate(today.year(), today.month(), 1), today};
    case 4: {
        // The last day is the next month's first minus one, so February ends on the 28th or 29th
        // as the year has it.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    default: return {today, today};
    }
}

QStringList presetLabels(int preset, const Period& period)
{
    // The custom chip shows its dates only while it is the selected preset.
    const QString custom = preset == customPreset ? chipText(period) : QStringLiteral("Custom");
    return {QStringLiteral("Today"),      QStringLiteral("Yesterday"),
            QStringLiteral("Last 7 days"), QStringLiteral("This month"),
            QStringLiteral("Last month"), custom};
}

QString rangeText(const Period& period)
{
    const auto day = [](QDate d) {
        return usLocale().toString(d, QStringLiteral("ddd, MMM d, yyyy"));
    };
    return period.first == period.last ? day(period.first)
                                       : day(period.first) + QStringLiteral("  →  ") +
                                             day(period.last);
}

QDate customEarliest(QDate today)
{
    // Today in year Y gives January 1 of Y − 3.
    return QDate(today.year() - 3, 1, 1);
}

std::optional<Period> customPeriod(const QString& first, const QString& last, QDate today)
{
    // Surrounding spaces are trimmed; text not in year-month-day form becomes an invalid date and
    // is refused below.
    const Period period{QDate::fromString(first.trimmed(), Qt::ISODate),
                        QDate::fromString(last.trimmed(), Qt::ISODate)};
    // Equal ends give a one-day period and are allowed.
    if (!period.first.isValid() || !period.last.isValid() || period.first > period.last ||
        period.first < customEarliest(today) || period.last > today)
        return std::nullopt;
    return period;
}

QString customHint(QDate today)
{
    return QStringLiteral("Any days from %1 to today, written as year-month-day.")
        .arg(usLocale().toString(customEarliest(today), QStringLiteral("MMM d, yyyy")));
}

QString chipText(const Period& period)
{
    const auto day = [](QDate d) { return usLocale().toString(d, QStringLiteral("MMM d")); };
    return period.first == period.last ? day(period.first)
                                       : day(period.first) + QStringLiteral(" – ") + day(period.last);
}

} // namespace attendance
