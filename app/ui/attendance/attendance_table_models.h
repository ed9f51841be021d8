#pragma once

#include "app/isapi/access_event.h"
#include "app/ui/attendance/record_rows_model.h"
#include "app/shifts/shift_attendance.h"

#include <QtQml/qqmlregistration.h>

// The rows of the Attendance page's two tables (the person panel shows its scans in the first).
class ScanTableModel : public RecordRowsModel<AccessEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Attendance page")

public:
    enum Role {
        TimeText = Qt::UserRole + 1,
        DayTimeText, // with the weekday, for one person's scans
        Person,
        EmployeeNo,
        Method,
        MethodLabel,
        Result,
        ResultTone
    };

    using RecordRowsModel::RecordRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

class SummaryTableModel : public RecordRowsModel<ShiftDay> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Attendance page")

public:
    enum Role {
        DateText = Qt::UserRole + 1,
        Person,
        EmployeeNo,
        ShiftName,
        ShiftColor,
        FirstIn,
        LastScan,
        Scans,
        Status,
        Late,
        EarlyLeave,
        Overtime
    };

    using RecordRowsModel::RecordRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The person column of both tables: the name, else "ID " and the number, else "Unknown".
QString personText(const QString& name, const QString& employeeNo);
