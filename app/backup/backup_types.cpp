/*
 * Maps the backup scope and period enums to the names, labels and texts the screens and the
 * manifest use, and turns a period into the moment its events start. These are plain functions
 * with no shared state. BackupProgress::fraction gives the filled share of a progress bar from a
 * done count and an optional total.
 */
#include "app/backup/backup_types.h"

#include <algorithm>

// Any value the switch does not return for falls through to "everything", so scopeName, scopeTitle
// and scopeDescription each return a text for every scope.
QString scopeName(BackupScope scope)
{
    switch (scope) {
    case BackupScope::users:
        return QStringLiteral("users");
    case BackupScope::attendance:
        return QStringLiteral("attendance");
    case BackupScope::everything:
        break;
    }
    return QStringLiteral("everything");
}

QString scopeTitle(BackupScope scope)
{
    switch (scope) {
    case BackupScope::users:
        return QStringLiteral("Users");
    case BackupScope::attendance:
        return QStringLiteral("Attendance");
    case BackupScope::everything:
        break;
    }
    return QStringLiteral("Everything");
}

QString scopeDescription(BackupScope scope)
{
    switch (scope) {
    case BackupScope::users:
        return QStringLiteral("People with their face photos, fingerprints, cards and access rights.");
    case BackupScope::attendance:
        return QStringLiteral("Every scan the terminal recorded in the chosen period.");
    case BackupScope::everything:
        break;
    }
    return QStringLiteral("Users and attendance, plus the shifts and work rules kept in this app.");
}

// Each scope's name is compared exactly, including case: "users" gives users, while "Users" or an
// unknown name gives nullopt.
std::optional<BackupScope> scopeFromName(const QString& name)
{
    for (BackupScope scope : {BackupScope::users, BackupScope::attendance, BackupScope::everything})
        if (scopeName(scope) == name)
            return scope;
    return std::nullopt;
}

// True for users and everything; an attendance backup holds no people.
bool scopeHasUsers(BackupScope scope)
{
    return scope != BackupScope::attendance;
}

bool scopeHasAttendance(BackupScope scope)
{
    return scope != BackupScope::users;
}

QString periodLabel(BackupPeriod period)
{
    switch (period) {
    case BackupPeriod::days30:
        return QStringLiteral("Last 30 days");
    case BackupPeriod::days90:
        return QStringLiteral("Last 90 days");
    case BackupPeriod::year:
        return QStringLiteral("Last year");
    case BackupPeriod::all:
        break;
    }
    return QStringLiteral("Everything on the device");
}

std::optional<int> periodDays(BackupPeriod period)
{
    switch (period) {
    case BackupPeriod::days30:
        return 30;
    case BackupPeriod::days90:
        return 90;
    case BackupPeriod::year:
        return 365;
    case BackupPeriod::all:
        break;
    }
    return std::nullopt;
}

// For days30, whatever the time of day in `now`, the result is that day's 00:00 minus 720 hours.
QDateTime periodFrom(BackupPeriod period, const QDateTime& now)
{
    const std::optional<int> days = periodDays(period);
    if (!days)
        return QDateTime(QDate(2015, 1, 1), QTime(0, 0));
    // Elapsed hours, not calendar days: across a clock change the start moves by that hour.
    return QDateTime(now.date(), QTime(0, 0)).addSecs(-qint64(*days) * 24 * 3600);
}

// Null when the total is unknown or zero, since it would divide by zero. Otherwise it is done over
// total clamped to 0..1: 3 of 12 gives 0.25, and 5 of 4 gives 1.0.
std::optional<double> BackupProgress::fraction() const
{
    if (!total || *total == 0)
        return std::nullopt;
    return std::clamp(double(done) / double(*total), 0.0, 1.0);
}
