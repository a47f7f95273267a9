#pragma once

#include "vo/FrequencyLineChartPointVO.h"

// A line compared with a stored reference trace. Utility class: pure functions.
class ReferenceDelta {
public:
    ReferenceDelta() = delete;

    // The reference's amplitude at `frequency`, linear between its two neighbouring points (points in
    // ascending frequency). NaN outside the reference's range, and between two points where either
    // has no amplitude; exactly on a point it is that point's amplitude.
    static double amplitudeAt(const PointList& reference, double frequency);

    // The line's amplitude minus the reference's at the same frequency; NaN where either is missing.
    static double delta(double frequency, double amplitude, const PointList& reference);
};
