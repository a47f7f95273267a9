#pragma once

#include "ChannelLevels.h"
#include "PeakSearch.h"

#include <vector>

// What the chart's measuring overlays show for one line's sweep: the channel levels in view, the tilt
// and the peak table, found in one pass over the sweep (at every poll a sweep of 100,000 points is
// read once, not once per answer). The same results as ChannelLevels::levelsInView, ChannelLevels::tilt
// and PeakSearch::table.
struct SweepMeasures {
    std::vector<ChannelLevels::Level> levels;
    ChannelLevels::Tilt tilt;
    std::vector<PeakSearch::Peak> peaks;

    static SweepMeasures measure(const PointList& sweep, double minX, double maxX,
                                 int peakCount = PeakSearch::kTableRows);
};
