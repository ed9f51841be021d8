#pragma once

#include <QDate>
#include <QVariantMap>

class UserAttendance;
struct Shift;

// The person panel's arrival chart and calendar, as the view draws them.
namespace attendance_panel {

// {values, barColors, labels, tips, barWidth, radius, rangeMin, rangeMax, rangeStep,
//  tickLabels, lateAfter, empty, summary}
QVariantMap arrivalChart(const UserAttendance& record, const Shift& shift);
// {cells: [{day, tone, filled, tip}], message}
QVariantMap calendar(const UserAttendance& record, QDate first, QDate last, QDate today);
// The tiles of the panel's figures: [{caption, value, detail, tone, icon}].
QVariantList figures(const UserAttendance& record, const Shift& shift);
// "_" and the name with every run of other characters than letters and digits made one "_";
// "_ID_" and the number when there is no name.
QString fileSuffix(const QString& name, const QString& employeeNo);

} // namespace attendance_panel
