#pragma once

#include "app/isapi/access_event.h"
#include "app/shifts/shift_attendance.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The rows of the Attendance page's two tables. Texts are made when a row is shown, so a period
// of a hundred thousand scans costs one copy of its records, not a hundred thousand rows of text.
class ScanTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Attendance page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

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

    using QAbstractListModel::QAbstractListModel;

    void setScans(std::vector<AccessEvent> scans);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<AccessEvent> _scans;
};

class SummaryTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Attendance page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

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

    using QAbstractListModel::QAbstractListModel;

    void setDays(std::vector<ShiftDay> days);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<ShiftDay> _days;
};

// The person column of both tables: the name, else "ID " and the number, else "Unknown".
QString personText(const QString& name, const QString& employeeNo);
