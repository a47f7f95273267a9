#pragma once

#include "utils/DisplayMode.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <span>

// The hold rule, applied to a line's new sweep `fresh` in place, against the line's current trace.
// The sweep is taken live when either list is empty or the sweep's first frequency differs from the
// trace's (a new centre or horizontal unit restarts the hold); otherwise it is combined under `mode`
// (combineByPosition).
void applyHoldRule(PointList& fresh, const PointList& current, DisplayMode mode);
// The same against a trace given as its points in memory (a snapshot of a list another thread owns).
void applyHoldRule(PointList& fresh, std::span<const FrequencyLineChartPointVO> current, DisplayMode mode);

// Pairs the points by position: each amplitude of `fresh` becomes the lesser (Min) or the greater
// (Max) of the two, or stays (Live); a missing amplitude (NaN) on either side gives a missing one.
// Points of `fresh` without a partner in `current` are taken as they came; frequencies and alert
// levels are always those of `fresh`, and its length stays.
void combineByPosition(PointList& fresh, const PointList& current, DisplayMode mode);
void combineByPosition(PointList& fresh, std::span<const FrequencyLineChartPointVO> current,
                       DisplayMode mode);
