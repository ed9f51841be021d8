#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The periods the Attendance page offers: five fixed presets and "Custom".
namespace attendance {

struct Period {
    QDate first;
    QDate last;
    bool operator==(const Period&) const = default;
};

inline constexpr int customPreset = 5;

// The period of a fixed preset (0 Today … 4 Last month) on `today`.
Period presetPeriod(int preset, QDate today);
// The chips' labels; while Custom is in force its chip shows the period.
QStringList presetLabels(int preset, const Period& period);
// "Wed, Mar 19, 2025", or both ends joined by an arrow.
QString rangeText(const Period& period);
// The earliest day a custom period may start on: 1 January three years back.
QDate customEarliest(QDate today);
// A custom period typed as two yyyy-MM-dd days; none unless it lies between customEarliest and
// today with its first day not after its last.
std::optional<Period> customPeriod(const QString& first, const QString& last, QDate today);
// What the range picker says about the days it takes.
QString customHint(QDate today);
// A custom period on its chip: "Mar 3", or "Mar 3 – Mar 9".
QString chipText(const Period& period);

} // namespace attendance
