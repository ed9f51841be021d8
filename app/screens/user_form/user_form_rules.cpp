/*
 * Pure value rules for the user form: dates are held inside the terminal's range, a default end
 * and the temporary-access switch are derived from today, and each field check returns a message
 * that is empty when the text is acceptable.
 */
#include "app/screens/user_form/user_form_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace user_form_rules {

QDate clamp(QDate date)
{
    return std::clamp(date, minDate(), maxDate());
}

QDate defaultEnd(QDate today)
{
    // Example: today in 2031 gives 31 December 2041, which is past maxDate, so the result is 31
    // December 2037.
    return std::min(QDate(today.year() + 10, 12, 31), maxDate());
}

bool startsLimited(const std::optional<QDateTime>& endTime, const QDateTime& now)
{
    // 157'680'000 seconds is 1825 days, or five 365-day years. No end time means access never
    // ends, so the result is false.
    return endTime && *endTime < now.addSecs(157'680'000);
}

QString nameError(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter a name");
    if (trimmed.size() > 128)
        return QStringLiteral("Too long (max 128)");
    return {};
}

QString idError(const QString& employeeNo)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    if (!pattern.match(employeeNo.trimmed()).hasMatch())
        return QStringLiteral("Use letters, digits, - or _ (max 32)");
    return {};
}

} // namespace user_form_rules
