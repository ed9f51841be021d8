#pragma once

#include "app/isapi/device_records.h"
#include "app/json.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

// The terminal's own figures, storage use and status, as `capacity`, `status` and `dashboard`
// print them. Whatever is missing (not reported, or a read that failed) is "not reported" in
// text and null in JSON.
Json capacityJson(const DeviceCapacity& capacity);
void printCapacity(QTextStream& out, const DeviceCapacity& capacity, const QString& indent = {});
Json statusJson(const SystemStatus& status);
void printStatus(QTextStream& out, const SystemStatus& status, const QString& indent = {});
// The figures missing from a read of both, in the operator's words ("status", "cards storage").
QStringList missingFigures(const std::optional<SystemStatus>& status,
                           const std::optional<DeviceCapacity>& capacity);
