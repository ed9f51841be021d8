#pragma once

#include "app/export/export_table.h"
#include "app/isapi/access_event.h"
#include "app/shifts/shift_attendance.h"

#include <QDate>
#include <QString>

#include <vector>

// The "Scans" table: one row per event, in the given order.
ExportTable scansTable(const std::vector<AccessEvent>& events);
// One row of the "Scans" table, for writers that take events one at a time.
QStringList scanRow(const AccessEvent& event);
// The "Summary" table: one row per shift day, in the given order.
ExportTable shiftSummaryTable(const std::vector<ShiftDay>& records);
// "attendance" + suffix + "_" + first day, and "_to_" + last day when they differ.
QString exportBaseName(const QString& suffix, QDate first, QDate last);
