#include "app/shifts/shift_rules.h"

QString shiftProblem(const Shift& shift, const std::vector<Shift>& shifts)
{
    const QString name = shift.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Give the shift a name.");
    const QString lower = name.toLower();
    for (const Shift& other : shifts)
        if (other.id != shift.id && other.name.trimmed().toLower() == lower)
            return QStringLiteral("A shift called \"") + name + QStringLiteral("\" already exists.");
    if (shift.start == shift.end)
        return QStringLiteral("Start and end cannot be the same time.");
    // The break is taken off the time on site; one as long as the shift leaves no work in it.
    const int length = (shift.end - shift.start + 1440) % 1440;
    if (shift.breakMinutes >= length)
        return QStringLiteral("The break must be shorter than the shift, which lasts %1 minutes.")
            .arg(length);
    if (shift.days.isEmpty())
        return QStringLiteral("Pick at least one day.");
    return {};
}
