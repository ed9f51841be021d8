#include "app/local_time.h"

QDateTime localDateTime(QDate date, QTime time)
{
    QDateTime at(date, time);
    if (at.isValid() || !date.isValid() || !time.isValid())
        return at;
    // Inside a gap: the wall clock resumes at a whole minute, at most a day later (the longest
    // skips of history dropped a whole calendar day).
    const QDateTime wall(date, QTime(time.hour(), time.minute()), Qt::UTC);
    for (int minute = 1; minute <= 2 * 1440; ++minute) {
        const QDateTime next = wall.addSecs(qint64(minute) * 60);
        const QDateTime local(next.date(), next.time());
        if (local.isValid())
            return local;
    }
    return date.startOfDay();
}
