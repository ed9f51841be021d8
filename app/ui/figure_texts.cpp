/*
 * Formats counts, hours and durations as short English labels, with decimals in a fixed US locale.
 */
#include "app/ui/figure_texts.h"

#include <cmath>

namespace figure_texts {

const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString counted(qint64 count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString hourLabel(int hour)
{
    if (hour == 0)
        return QStringLiteral("12a");
    if (hour < 12)
        return QString::number(hour) + u'a';
    if (hour == 12)
        return QStringLiteral("12p");
    // Hours are expected in 0..23: 23 gives "11p".
    return QString::number(hour - 12) + u'p';
}

QString uptimeText(qint64 seconds)
{
    // Integer division truncates: 3725 seconds give "1h 2m", and under a minute shows "0m".
    const qint64 m = seconds / 60;
    const qint64 h = m / 60;
    const qint64 d = h / 24;
    if (d >= 1)
        return QStringLiteral("%1d %2h %3m").arg(d).arg(h % 24).arg(m % 60);
    if (h >= 1)
        return QStringLiteral("%1h %2m").arg(h).arg(m % 60);
    return QStringLiteral("%1m").arg(m);
}

QString compactCount(qint64 count)
{
    const auto scaled = [](double value, char16_t unit) -> QString {
        const double tenths = std::round(value * 10) / 10;
        return usLocale().toString(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1) + QChar(unit);
    };
    if (count < 1000)
        return QString::number(count);
    // From 999950 the K form would round to "1000K", so M takes over: 999950 / 1e6 rounds to 1.0
    // and prints "1M"; 1234 gives "1.2K".
    if (count < 999950)
        return scaled(count / 1000.0, u'K');
    return scaled(count / 1e6, u'M');
}

} // namespace figure_texts
