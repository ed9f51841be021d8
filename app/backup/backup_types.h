#pragma once

#include "app/errors.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <optional>

// What a backup holds. The order is the order the backup screen offers them in.
enum class BackupScope { users, attendance, everything };

// "users", "attendance", "everything": written into the manifest and the file name.
QString scopeName(BackupScope scope);
QString scopeTitle(BackupScope scope);
QString scopeDescription(BackupScope scope);
std::optional<BackupScope> scopeFromName(const QString& name);
bool scopeHasUsers(BackupScope scope);
bool scopeHasAttendance(BackupScope scope);

// How far back a backup reads the terminal's events.
enum class BackupPeriod { days30, days90, year, all };

QString periodLabel(BackupPeriod period);
// None for `all`. A year is 365 days: the label promises one year, not a calendar year.
std::optional<int> periodDays(BackupPeriod period);
// The first moment of the period: today's local midnight minus the days, or, for `all`,
// 1 January 2015, before any terminal this program speaks to kept events.
QDateTime periodFrom(BackupPeriod period, const QDateTime& now);

struct BackupProgress {
    QString label;
    int done = 0;
    std::optional<int> total;

    std::optional<double> fraction() const;
};

// Set by a screen or the command line, read by a running backup or restore between steps. A
// signal handler may set it, hence atomic.
class BackupCancel {
public:
    void cancel() { _cancelled = true; }
    bool cancelled() const { return _cancelled; }

private:
    std::atomic<bool> _cancelled{false};
};

class BackupCancelled : public VantiroError {
public:
    BackupCancelled() : VantiroError(text()) {}
    static QString text() { return QStringLiteral("Backup cancelled."); }
};

// A file that cannot be restored from; the message is shown to the operator as it is.
class BackupFormatException : public VantiroError {
public:
    using VantiroError::VantiroError;
};
