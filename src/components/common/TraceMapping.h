#pragma once

#include "ChartDotVO.h"
#include "MLPath.h"
#include "StrokeInk.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <cstddef>

// Points to plot positions, in one pass over the points: the positions (with alert levels) where
// somebody needs them, the trace's path where it is drawn, and what the point search needs to know
// of the frequencies. Both outputs come from the same arithmetic, so a path drawn straight from the
// points is exactly the path drawn from their positions.
struct TraceScale {
    double xMin, xMax, yMin, yMax, width, height;
    bool operator==(const TraceScale&) const = default;
};

// Whether the frequencies ascend up to the first 0 or NaN among all points but the last, and where
// that is (n - 1 when there is none).
struct FrequencyOrder {
    bool ascending = true;
    std::size_t stop = 0;
    bool stopIsBad = false;
};

// Appends the positions of `points` to `dots` (unclamped; a NaN amplitude gives NaN y and "N_A"),
// in list order; returns the frequencies' order.
FrequencyOrder mapPositions(const PointList& points, const TraceScale& scale, ChartDotList& dots);

// The path the trace draws from those positions within the plot's width, added to `path` as
// LineSeries::drawLine would: positions with 0 <= x <= width drawn, a NaN y breaks the trace,
// positions outside the width are left out without a break. Returns the frequencies' order.
// With `ink`, the same pass also makes the ink of the path's dense pieces for the device mapping
// `ink->mapping` (see StrokeInk); `path` is then expected empty.
FrequencyOrder mapPath(const PointList& points, const TraceScale& scale, MLPath& path,
                       StrokeInk* ink = nullptr);
