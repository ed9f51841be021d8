#pragma once

// The value axis of a bar chart: four equal steps of whole numbers that reach the peak.
struct ChartScale {
    int interval = 1;
    int top = 4;
};

ChartScale chartScale(double peak);
