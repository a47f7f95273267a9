/*
 * Merges a new sweep into the held trace in place: applyHoldRule decides whether the two may be
 * combined, and combineByPosition does the arithmetic without checking frequencies itself.
 */
#include "utils/HoldRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

void applyHoldRule(PointList& fresh, const PointList& current, DisplayMode mode) {
    applyHoldRule(fresh, std::span<const FrequencyLineChartPointVO>(current), mode);
}

void applyHoldRule(PointList& fresh, std::span<const FrequencyLineChartPointVO> current, DisplayMode mode) {
    // The empty checks come first because front() needs an element. The frequencies are compared
    // exactly, without tolerance.
    if (current.empty() || fresh.empty() || current.front().frequency != fresh.front().frequency)
        return; // live: every point is taken as it came
    combineByPosition(fresh, current, mode);
}

void combineByPosition(PointList& fresh, const PointList& current, DisplayMode mode) {
    combineByPosition(fresh, std::span<const FrequencyLineChartPointVO>(current), mode);
}

void combineByPosition(PointList& fresh, std::span<const FrequencyLineChartPointVO> current,
                       DisplayMode mode) {
    if (mode == DisplayMode::Live)
        return;
    const bool isMin = mode == DisplayMode::Min;
    const size_t paired = std::min(fresh.size(), current.size());
    for (size_t i = 0; i < paired; ++i) {
        const double held = current[i].amplitude;
        double& now = fresh[i].amplitude;
        // std::min and std::max return their first argument when the comparison involves NaN, so
        // without this test a missing new amplitude would silently take the held value.
        if (std::isnan(held) || std::isnan(now))
            now = std::numeric_limits<double>::quiet_NaN();
        else
            now = isMin ? std::min(held, now) : std::max(held, now);
    }
}
