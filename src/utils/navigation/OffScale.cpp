/*
 * Walks the drawable points once, noting whether one lies above or below the vertical range, and
 * stops with None as soon as a point is on the plot or both sides have occurred.
 */
#include "OffScale.h"

#include <cmath>

OffScale::Side OffScale::of(const PointList& points, double fMin, double fMax, double vMin, double vMax) {
    bool above = false;
    bool below = false;
    for (const FrequencyLineChartPointVO& p : points) {
        // Negated so that a NaN frequency is skipped too.
        if (!(p.frequency >= fMin && p.frequency <= fMax) || std::isnan(p.amplitude))
            continue;
        if (p.amplitude > vMax)
            above = true;
        else if (p.amplitude < vMin)
            below = true;
        else
            return Side::None; // a point on the plot
        if (above && below)
            return Side::None; // the line between them crosses the plot
    }
    return above ? Side::Above : below ? Side::Below : Side::None;
}
