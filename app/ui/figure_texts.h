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
} // namespace figure_texts
