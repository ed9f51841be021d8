/*
 * Keeps the latest progress snapshot and a stopping flag, emitting changed after every mutation so
 * bound views refresh; the label and count texts derive from both.
 */
#include "app/screens/backup/job_progress.h"

void JobProgress::reset()
{
    _progress = BackupProgress{QStringLiteral("Starting"), 0, std::nullopt};
    _stopping = false;
    emit changed();
}

void JobProgress::update(const BackupProgress& progress)
{
    _progress = progress;
    emit changed();
}

void JobProgress::setStopping()
{
    _stopping = true;
    emit changed();
}

QString JobProgress::label() const
{
    return _stopping ? QStringLiteral("Stopping…") : _progress.label;
}

double JobProgress::fraction() const
{
    return _progress.fraction().value_or(-1);
}

QString JobProgress::countText() const
{
    // A known total wins: done 12 with total 40 gives "12 of 40"; without a total, a backup shows
    // "12 so far" once anything is counted, and a restore shows "Working…".
    if (_progress.total)
        return QStringLiteral("%1 of %2").arg(_progress.done).arg(*_progress.total);
    if (_counting == Counting::soFar && _progress.done > 0)
        return QStringLiteral("%1 so far").arg(_progress.done);
    return QStringLiteral("Working…");
}
