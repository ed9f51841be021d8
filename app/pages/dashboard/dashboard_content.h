#pragma once

#include <QVariantMap>

class Analytics;

namespace dashboard {

// Every section of the page from one set of figures: what the page rebuilds on each change.
QVariantMap content(const Analytics& a, int peopleTab);

} // namespace dashboard
