#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The value rules of the user form, apart from its flow.
namespace user_form_rules {

// Terminals keep validity dates in this range.
inline QDate minDate() { return QDate(2000, 1, 1); }
inline QDate maxDate() { return QDate(2037, 12, 31); }
QDate clamp(QDate date);

// 31 December ten years on, but not past the terminal's latest date.
QDate defaultEnd(QDate today);

// Whether an existing person's access ends within five years, so the form opens with
// temporary access switched on.
bool startsLimited(const std::optional<QDateTime>& endTime, const QDateTime& now);

// The field messages; empty when the trimmed text is acceptable.
QString nameError(const QString& name);
QString idError(const QString& employeeNo);

} // namespace user_form_rules
