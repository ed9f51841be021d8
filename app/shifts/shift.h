#pragma once

#include "app/errors.h"
#include "app/json.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

// A refusal of the shift book; `message` is shown to the operator unchanged.
class ShiftException : public VantiroError {
public:
    using VantiroError::VantiroError;
};

// Minutes after midnight as a 12-hour clock text: 480 → "8:00 AM", 0 → "12:00 AM".
QString clockLabel(int minutes);

// The local date-time `minutes` after the start of `day` on the wall clock: minutes past a day
// carry into the next. A time that the clock skips (spring forward) lands just after the gap,
// still on the intended day.
QDateTime wallClockAt(QDate day, int minutes);

// Whole minutes of real elapsed time from `from` to `to`, truncated toward zero.
qint64 minutesBetween(const QDateTime& from, const QDateTime& to);

// The default working week, Monday to Friday (ISO weekdays).
QSet<int> mondayToFriday();

// One shift definition of a terminal. Times are minutes after local midnight; an end not after
// the start ends on the next day.
struct Shift {
    static constexpr quint32 defaultColor = 0xFF3D5AFE;

    QString id;
    QString name = QStringLiteral("Shift");
    quint32 color = defaultColor;
    int start = 480;
    int end = 1020;
    int late = 15;
    std::optional<int> early; // none: early leave is not tracked
    int breakMinutes = 0;
    QSet<int> days = mondayToFriday(); // ISO weekdays

    QDateTime startAt(QDate day) const { return wallClockAt(day, start); }
    QDateTime endAt(QDate day) const { return wallClockAt(day, start < end ? end : end + 1440); }
    // The last moment at which a first scan still counts as on time.
    QDateTime cutoffAt(QDate day) const { return wallClockAt(day, start + late); }
    bool applies(QDate day) const { return days.contains(day.dayOfWeek()); }
    bool overnight() const { return start >= end; }

    QString timeRangeLabel() const;
    QString daysLabel() const;
    Shift copyWith(QString newId, QString newName) const;

    // Throws std::invalid_argument when the object is unreadable (no "id", a wrong type).
    static Shift fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Shift&) const = default;
};

// One person's assignment to a shift; a missing bound is open on that side.
struct ShiftAssignment {
    QString emp;
    QString shift;
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool standing() const { return !from && !to; }
    bool covers(QDate day) const { return (!from || *from <= day) && (!to || *to >= day); }

    bool operator==(const ShiftAssignment&) const = default;
};

// The whole shift document of one terminal, as stored and as carried in a backup.
struct ShiftData {
    std::vector<Shift> shifts;
    QString defaultId;
    std::vector<ShiftAssignment> assignments;

    // The document of a terminal that has no shifts yet, from the legacy work rule.
    static ShiftData initial(int graceMinutes, int startMinutes, const QSet<int>& workDays);
    // Throws std::invalid_argument when the document is unreadable.
    static ShiftData fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ShiftData&) const = default;
};
