#pragma once

#include "app/isapi/access_event.h"
#include "app/shifts/shift_attendance.h"

#include <QDate>
#include <QMetaType>
#include <QString>

#include <vector>

// What an export writes, as a page hands it to the export dialog: the scans and shift days on
// show, their period, and what goes into the file names after "attendance".
struct ExportSource {
    std::vector<AccessEvent> scans;
    std::vector<ShiftDay> records;
    QDate first;
    QDate last;
    QString suffix;
};
Q_DECLARE_METATYPE(ExportSource)
