/*
 * Each peak maps to a whole step and a top of four steps reaching it: 4.2 gets step 2 and top 8,
 * 17 gets 5 and 20, and zero or negative peaks step 1.
 */
#include "app/ui/charts/chart_scale.h"

#include <gtest/gtest.h>

TEST(ChartScale, FourWholeStepsReachThePeak)
{
    const struct {
        double peak;
        int interval;
        int top;
    } cases[] = {{0, 1, 4}, {-3, 1, 4}, {0.2, 1, 4}, {3, 1, 4}, {4, 1, 4},
                 {4.2, 2, 8}, {5, 2, 8}, {17, 5, 20}, {400, 100, 400}};
    for (const auto& c : cases) {
        const ChartScale s = chartScale(c.peak);
        EXPECT_EQ(s.interval, c.interval) << c.peak;
        EXPECT_EQ(s.top, c.top) << c.peak;
    }
}
