/*
 * Turns the terminal's storage and status figures into JSON and into aligned text lines, and lists
 * which figures a read lacked. One five-entry table of keyed pointers into a DeviceCapacity drives
 * the JSON, text and missing-figure walks, so each sees the same keys in the same order. An absent
 * item or figure becomes "not reported" in text and null in JSON.
 */
#include "cli/terminal_figures.h"

#include <array>
#include <type_traits>

namespace {

const QString notReported = QStringLiteral("not reported");

// The pointers point into `c`, so the array is only usable while `c` lives.
std::array<std::pair<const char*, const std::optional<CapacityItem>*>, 5>
items(const DeviceCapacity& c)
{
    return {{{"users", &c.users},
             {"faces", &c.faces},
             {"cards", &c.cards},
             {"fingerprints", &c.fingerprints},
             {"events", &c.events}}};
}

Json itemJson(const std::optional<CapacityItem>& item)
{
    if (!item)
        return nullptr;
    // A use with no maximum keeps the count and nulls the limit, e.g. used 3 gives
    // {"used":3,"max":null}.
    return Json{{"used", item->used}, {"max", item->max ? Json(*item->max) : Json(nullptr)}};
}

QString itemText(const std::optional<CapacityItem>& item)
{
    if (!item)
        return notReported;
    // With a maximum, used 3 and max 100 read "3 of 100"; without one, just "3".
    return item->max ? QStringLiteral("%1 of %2").arg(item->used).arg(*item->max)
                     : QString::number(item->used);
}

template <typename T> QString figureText(const std::optional<T>& value, const QString& unit)
{
    if (!value)
        return notReported;
    // Floating figures get one decimal, so cpu 12.345 reads "12.3 %"; integral ones print whole.
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(*value, 'f', 1) + unit;
    else
        return QString::number(*value) + unit;
}

} // namespace

Json capacityJson(const DeviceCapacity& capacity)
{
    Json json = Json::object();
    for (const auto& [key, item] : items(capacity))
        json[key] = itemJson(*item);
    return json;
}

void printCapacity(QTextStream& out, const DeviceCapacity& capacity, const QString& indent)
{
    // Keys are padded to 14 columns so the values line up.
    for (const auto& [key, item] : items(capacity))
        out << indent << QString::fromLatin1(key).leftJustified(14) << itemText(*item) << '\n';
}

Json statusJson(const SystemStatus& status)
{
    return Json{{"uptime", status.uptime ? Json(*status.uptime) : Json(nullptr)},
                {"cpu", status.cpu ? Json(*status.cpu) : Json(nullptr)},
                {"memory", status.memory ? Json(*status.memory) : Json(nullptr)}};
}

void printStatus(QTextStream& out, const SystemStatus& status, const QString& indent)
{
    out << indent << QStringLiteral("uptime").leftJustified(8)
        << figureText(status.uptime, QStringLiteral(" s")) << '\n'
        << indent << QStringLiteral("cpu").leftJustified(8)
        << figureText(status.cpu, QStringLiteral(" %")) << '\n'
        << indent << QStringLiteral("memory").leftJustified(8)
        << figureText(status.memory, QStringLiteral(" %")) << '\n';
}

QStringList missingFigures(const std::optional<SystemStatus>& status,
                           const std::optional<DeviceCapacity>& capacity)
{
    QStringList missing;
    if (!status)
        missing << QStringLiteral("status");
    // An absent capacity read is walked as a default DeviceCapacity, so its empty items are listed
    // too.
    const DeviceCapacity read = capacity.value_or(DeviceCapacity{});
    for (const auto& [key, item] : items(read))
        if (!*item)
            missing << QString::fromLatin1(key) + QStringLiteral(" storage");
    return missing;
}
