#pragma once

#include "app/isapi/access_event.h"
#include "app/shifts/shift_attendance.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class ShiftBook;

// The attendance page's filters; an unset filter lets every event through.
struct AttendanceFilter {
    bool identifiedOnly = false;
    std::optional<AccessMethod> method;
    std::optional<QString> shiftId;
    QString search;
};

struct PeriodFigures {
    int acceptedScans = 0;
    int rejected = 0;
    int people = 0;
    int lateArrivals = 0;
    int earlyLeaves = 0;
    int overtimeMinutes = 0;
};

// A whole terminal's attendance over a period, under the page's filters. The events run from the
// first day up to the fetchEndFor day of the last: the extra day only completes the last night
// shift and is kept out of the period's scans.
class AttendancePeriod {
public:
    AttendancePeriod(const std::vector<AccessEvent>& events, QDate firstDay, QDate lastDay,
                     const AttendanceFilter& filter, const ShiftBook& book);

    // The filtered scans before the day after the last day.
    const std::vector<AccessEvent>& scans() const { return _scans; }
    // Shift days dated within the period, newest first.
    const std::vector<ShiftDay>& shiftDays() const { return _shiftDays; }
    const PeriodFigures& figures() const { return _figures; }

private:
    friend class AttendanceEvaluation;
    AttendancePeriod() = default;

    std::vector<AccessEvent> _scans;
    std::vector<ShiftDay> _shiftDays;
    PeriodFigures _figures;
};

// The same period evaluated once for one choice of access method, the only filter that changes
// which scans make a shift day. The other filters (identified only, shift, search) pick rows out
// of it, so that a keystroke in the search costs a pass over the rows, not an evaluation.
class AttendanceEvaluation {
public:
    AttendanceEvaluation(const std::vector<AccessEvent>& events, QDate firstDay, QDate lastDay,
                         std::optional<AccessMethod> method, const ShiftBook& book);

    std::optional<AccessMethod> method() const { return _method; }
    // The rows and figures under `filter`; its method is this evaluation's.
    AttendancePeriod select(const AttendanceFilter& filter) const;

private:
    // What the row filters ask of a scan or a shift day, worked out once.
    struct RowKey {
        QString name;       // lower-cased
        QString employeeNo; // lower-cased
        QString shiftId;    // the shift of its shift day; "" without an employee number
    };
    // A shift day's share of the figures, worked out once: each takes clock arithmetic.
    struct DayFigures {
        bool late = false;
        bool leftEarly = false;
        int overtimeMinutes = 0;
    };

    std::optional<AccessMethod> _method;
    std::vector<AccessEvent> _scans;
    std::vector<RowKey> _scanKeys;
    std::vector<ShiftDay> _days;
    std::vector<RowKey> _dayKeys;
    std::vector<DayFigures> _dayFigures;
};
