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

// A whole terminal's attendance over a period. The events run from the first day up to the
// fetchEndFor day of the last: the extra day only completes the last night shift and is kept
// out of the period's scans.
class AttendancePeriod {
public:
    AttendancePeriod(const std::vector<AccessEvent>& events, QDate firstDay, QDate lastDay,
                     const AttendanceFilter& filter, const ShiftBook& book);

    const std::vector<AccessEvent>& filtered() const { return _filtered; }
    // The filtered scans before the day after the last day.
    const std::vector<AccessEvent>& scans() const { return _scans; }
    // Shift days dated within the period, newest first.
    const std::vector<ShiftDay>& shiftDays() const { return _shiftDays; }
    const PeriodFigures& figures() const { return _figures; }

private:
    std::vector<AccessEvent> _filtered;
    std::vector<AccessEvent> _scans;
    std::vector<ShiftDay> _shiftDays;
    PeriodFigures _figures;
};
