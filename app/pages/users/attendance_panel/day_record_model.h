#pragma once

#include "app/ui/attendance/record_rows_model.h"
#include "app/shifts/shift_attendance.h"

#include <QtQml/qqmlregistration.h>

// The person panel's daily record: one row per present or absent day, newest first.
class DayRecordModel : public RecordRowsModel<DayRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the person attendance panel")

public:
    enum Role {
        DateText = Qt::UserRole + 1,
        ShiftName,
        ShiftColor,
        FirstIn,
        LastScan,
        OnSite,
        Scans,
        Status,
        StatusTone,
        Extra
    };

    using RecordRowsModel::RecordRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
