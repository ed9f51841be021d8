#pragma once

#include <QString>

#include <optional>

// The load figures of System/status as firmware writes them: a percentage with decimals or a
// percent sign, memory with a leading blank and a unit (KB, MB, GB) that may differ between the
// used and the available figure, the uptime in seconds or as text ("3 days, 04:12:09",
// "2 Days 3 Hours 5 Minutes"). A text none of these fit gives none: not reported.
namespace StatusFigures {

std::optional<double> percent(const QString& text);
// Memory in use as a percentage of used + available; none where only one carries a unit.
std::optional<double> memoryInUse(const QString& used, const QString& available);
std::optional<qint64> uptimeSeconds(const QString& text);

} // namespace StatusFigures
