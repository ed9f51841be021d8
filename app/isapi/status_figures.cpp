/*
 * Reads the figures a terminal's status answer gives as text and returns numbers, or none when the
 * text fits no known form. A percentage is a bare number with an optional trailing percent sign.
 * Memory goes through amountOf, which splits a figure into a number and a unit factor in KiB;
 * memoryInUse then sets the used amount against used plus available. Uptime is either a plain
 * count of seconds or a mix of a clock and counted units.
 */
#include "app/isapi/status_figures.h"

#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<double> finite(double value, bool ok)
{
    // Gives a value only when the conversion succeeded and the result is neither infinite nor NaN.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

struct Amount {
    double value = 0;
    std::optional<double> kilobytes; // KiB in one unit of `value`; none without a unit
};

std::optional<Amount> amountOf(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]+(?:\.[0-9]+)?)\s*(?:([kmgt])i?b?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    Amount amount;
    amount.value = match.captured(1).toDouble();
    const QString unit = match.captured(2).toLower();
    if (!unit.isEmpty())
        amount.kilobytes = std::pow(1024.0, double(QStringLiteral("kmgt").indexOf(unit)));
    return amount;
}

} // namespace

std::optional<double> StatusFigures::percent(const QString& text)
{
    QString figure = text.trimmed();
    // Only one trailing sign is dropped, and the second trim lets "42.5 %" read as 42.5.
    if (figure.endsWith(QLatin1Char('%')))
        figure.chop(1);
    bool ok = false;
    const double value = figure.trimmed().toDouble(&ok);
    return finite(value, ok);
}

std::optional<double> StatusFigures::memoryInUse(const QString& used, const QString& available)
{
    const auto inUse = amountOf(used);
    const auto free = amountOf(available);
    // With a unit on one figure only, the other's unit is anyone's guess.
    if (!inUse || !free || inUse->kilobytes.has_value() != free->kilobytes.has_value())
        return std::nullopt;
    // "1.5 GB" used and "512 MB" available give 1572864 and 524288 KiB, so a total of 2097152 and
    // 75 percent in use.
    const double usedKb = inUse->value * inUse->kilobytes.value_or(1);
    const double total = usedKb + free->value * free->kilobytes.value_or(1);
    // Written as a negation so that a NaN total is also refused, along with two zero figures that
    // would otherwise divide by zero.
    if (!(total > 0))
        return std::nullopt;
    return finite(usedKb / total * 100.0, true);
}

std::optional<qint64> StatusFigures::uptimeSeconds(const QString& text)
{
    const QString figure = text.trimmed();
    bool ok = false;
    const double seconds = figure.toDouble(&ok);
    // A plain count such as "86400.7" is truncated to 86400 seconds.
    if (ok)
        return std::isfinite(seconds) && seconds >= 0 && seconds < 9.0e15
                   ? std::optional<qint64>(qint64(seconds))
                   : std::nullopt;

    // Counted units, and a clock (H:MM or H:MM:SS) for what is below a day.
    static const QRegularExpression units(
        QStringLiteral(R"((\d{1,9})\s*(days?|d|hours?|hrs?|h|minutes?|mins?|m|seconds?|secs?|s)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clock(QStringLiteral(R"((\d{1,9}):(\d\d)(?::(\d\d))?)"));
    qint64 total = 0;
    bool found = false;
    QString rest = figure;
    const auto clockMatch = clock.match(rest);
    if (clockMatch.hasMatch()) {
        total += clockMatch.captured(1).toLongLong() * 3600 + clockMatch.captured(2).toLongLong() * 60 +
                 clockMatch.captured(3).toLongLong();
        // The clock is cut out so that its digits cannot be counted a second time by the units
        // scan, as the "30" of "5:30 min" would be.
        rest.remove(clockMatch.capturedStart(), clockMatch.capturedLength());
        found = true;
    }
    for (auto it = units.globalMatch(rest); it.hasNext();) {
        const auto match = it.next();
        const qint64 count = match.captured(1).toLongLong();
        // The unit's first letter decides: "2 Days 3 Hours 5 Minutes" gives 172800 + 10800 + 300 =
        // 183900, and "3 days, 04:12:09" gives 15129 from the clock plus 259200.
        const QChar unit = match.captured(2).at(0).toLower();
        total += count * (unit == u'd' ? 86400 : unit == u'h' ? 3600 : unit == u'm' ? 60 : 1);
        found = true;
    }
    return found ? std::optional<qint64>(total) : std::nullopt;
}
