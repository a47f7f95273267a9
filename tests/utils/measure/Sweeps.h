#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <cmath>
#include <functional>

// Fixed sweeps for the measurement tests: points every `step` MHz from `from` up to (not including)
// `to`, each amplitude given by `level(f)`; NaN leaves a point without amplitude.
inline PointList sweep(double from, double to, double step, const std::function<double(double)>& level) {
    PointList out;
    const int n = int(std::lround((to - from) / step));
    for (int i = 0; i < n; ++i) {
        const double f = from + i * step;
        out.emplace_back(f, level(f), QStringLiteral("OK"));
    }
    return out;
}
