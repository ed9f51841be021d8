/*
 * Rounds the peak up and splits it into four steps: a peak of 9 gives steps of 3 up to 12.
 */
#include "app/ui/charts/chart_scale.h"

#include <algorithm>
#include <cmath>

ChartScale chartScale(double peak)
{
    const double rounded = std::ceil(peak);
    // A zero, negative or NaN peak keeps the default scale of steps of 1 up to 4.
    if (!(rounded > 0))
        return {};
    const int interval = std::max(1, int(std::ceil(rounded / 4)));
    return {interval, 4 * interval};
}
