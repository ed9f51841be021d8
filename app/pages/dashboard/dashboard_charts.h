#pragma once

#include <QVariantList>
#include <QVariantMap>

class Analytics;

// The dashboard's charts and meters as the view draws them: series, colours, labels, tooltips,
// and a `summary` that reads the figures out for a screen reader.
namespace dashboard {

// {series, colors, labels, tips, barWidth, radius, punctual, avgArrival, summary}
QVariantMap trend(const Analytics& a);
// {values, colors, centre, legend: [{label, value, tone}], summary}
QVariantMap glance(const Analytics& a);
// {series, colors, opacities, labels, tips, subtitle, summary}
QVariantMap traffic(const Analytics& a);
// {subtitle, values, colors, centre, legend: [{label, value, tone, icon}], empty, summary}
QVariantMap methods(const Analytics& a);
// [{label, value, fraction, tone}]
QVariantList coverage(const Analytics& a);
// {subtitle, rows: [{label, value, fraction}], empty}
QVariantMap health(const Analytics& a);

} // namespace dashboard
