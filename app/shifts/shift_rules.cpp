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
    if (shift.days.isEmpty())
        return QStringLiteral("Pick at least one day.");
    return {};
}
