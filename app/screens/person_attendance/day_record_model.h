/*
 * Declares a QML list model of DayRow values. setRows replaces the rows, rowCount and data serve
 * them under the Role values, and count mirrors rowCount and is announced by countChanged.
 */
#pragma once

#include "app/shifts/shift_attendance.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The person panel's daily record: one row per present or absent day, newest first.
class DayRecordModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the person attendance panel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // Roles start at Qt::UserRole + 1, so they never clash with Qt's built-in roles. Each one
    // after it is one higher.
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

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<DayRow> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<DayRow> _rows;
};
