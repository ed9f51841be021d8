#pragma once

#include <QLocale>
#include <QString>

// Small wordings the dashboard and the person panel share.
namespace figure_texts {

// Dates and times are shown in US English whatever the computer's language.
const QLocale& usLocale();
// "1 scan", "3 scans": the noun takes an "s" unless the count is exactly one.
QString counted(qint64 count, const QString& noun);
// An hour of the day under a chart: 0 → "12a", 13 → "1p".
QString hourLabel(int hour);
// "3d 4h 5m", "4h 5m" or "5m".
QString uptimeText(qint64 seconds);
// A count in a small space: 950, 1.2K, 3M.
QString compactCount(qint64 count);
// Tones the view colours by: the fixed ones as colours, the themed ones by role name.
namespace tone {
inline const QString green = QStringLiteral("#16A34A");
inline const QString amber = QStringLiteral("#F59E0B");
inline const QString red = QStringLiteral("#E5484D");
inline const QString violet = QStringLiteral("#8B5CF6");
inline const QString teal = QStringLiteral("#0EA5A4");
inline const QString accent = QStringLiteral("accent");
inline const QString muted = QStringLiteral("muted");
} // namespace tone

} // namespace figure_texts
