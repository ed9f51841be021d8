/*
 * Assembles the whole dashboard page as one map keyed by section, built from a single Analytics
 * snapshot by calling the chart and summary builders in turn. The page model stores the result and
 * calls this again whenever its data or shift book changes.
 */
#include "app/pages/dashboard/dashboard_content.h"

#include "app/pages/dashboard/dashboard_charts.h"
#include "app/pages/dashboard/dashboard_summary.h"
#include "app/shifts/analytics.h"

namespace dashboard {

namespace {

// Recent scans as plain maps for the list. The method goes in as the enum's int value, because the
// map holds variants.
QVariantList scanRows(const std::vector<AccessEvent>& events)
{
    QVariantList rows;
    for (const AccessEvent& e : events)
        rows.append(QVariantMap{{QStringLiteral("name"), e.name},
                                {QStringLiteral("employeeNo"), e.employeeNo},
                                {QStringLiteral("label"), e.label()},
                                {QStringLiteral("time"), e.time},
                                {QStringLiteral("method"), int(e.method())},
                                {QStringLiteral("failure"), e.isFailure()}});
    return rows;
}

} // namespace

QVariantMap content(const Analytics& a, int peopleTab)
{
    return {
        {QStringLiteral("tiles"), tiles(a)},
        {QStringLiteral("shiftsToday"), shiftsToday(a)},
        {QStringLiteral("trend"), trend(a)},
        {QStringLiteral("glance"), glance(a)},
        {QStringLiteral("traffic"), traffic(a)},
        {QStringLiteral("methods"), methods(a)},
        {QStringLiteral("recent"), scanRows(a.recent)},
        {QStringLiteral("followUp"), followUp(a, peopleTab)},
        {QStringLiteral("attention"), needsAttention(a)},
        {QStringLiteral("coverage"), coverage(a)},
        {QStringLiteral("health"), health(a)},
        {QStringLiteral("truncatedNote"), truncationNote(a)},
    };
}

} // namespace dashboard
