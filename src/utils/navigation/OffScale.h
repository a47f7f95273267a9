#pragma once

#include "vo/FrequencyLineChartPointVO.h"

// Whether a trace left the plot: every point the chart would draw (inside [fMin, fMax], with an
// amplitude) lies above the top or every one below the bottom. A trace that crosses the plot, touches
// an edge, or has no point to draw is not off scale. Utility class: not to be instantiated.
class OffScale {
public:
    OffScale() = delete;

    enum class Side { None, Above, Below };

    static Side of(const PointList& points, double fMin, double fMax, double vMin, double vMax);
};
