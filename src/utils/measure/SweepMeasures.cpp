#include "SweepMeasures.h"

#include "MaximaScan.h"

#include <algorithm>
#include <cmath>

SweepMeasures SweepMeasures::measure(const PointList& sweep, double minX, double maxX, int peakCount) {
    using namespace maximascan;
    SweepMeasures out;
    HighestMaxima highest{sweep, keptFor(peakCount, 0), {}};
    Scan<HighestMaxima> scan{highest, highest.threshold};
    const auto [viewBegin, viewEnd] = pointsInView(sweep, minX, maxX);

    // Channel by channel: its stretch is summed for the level, and its part in view scanned for the
    // peaks right after, while that stretch (a few hundred kilobytes at most) is still in the cache.
    out.levels = ChannelLevels::levelsInView(
        sweep, minX, maxX, [&](std::size_t begin, std::size_t end, double& sum, int& count) {
            ChannelLevels::addPowers(sweep, begin, end, sum, count);
            scan.steps(sweep, std::clamp(viewBegin, begin, end), std::clamp(viewEnd, begin, end));
        });
    out.tilt = ChannelLevels::tilt(out.levels);

    // Points in view outside the channels take part in the peaks only: below 54 MHz, and at the
    // view's right edge when that is a channel edge.
    const auto firstAtOrAbove = [&](double f) {
        return std::size_t(
            std::lower_bound(sweep.begin(), sweep.end(), f,
                             [](const FrequencyLineChartPointVO& p, double g) { return p.frequency < g; }) -
            sweep.begin());
    };
    if (out.levels.empty() || viewBegin < firstAtOrAbove(out.levels.front().lowEdge)) {
        // Rare: scan the view afresh rather than splice a stretch in before the channels.
        out.peaks = PeakSearch::table(sweep, minX, maxX, peakCount);
        return out;
    }
    scan.steps(sweep, std::max(viewBegin, firstAtOrAbove(out.levels.back().highEdge)), viewEnd);
    scan.finish();
    out.peaks = PeakSearch::rank(sweep, minX, maxX, highest.best, scan.complete && !highest.dropped, {},
                                 peakCount, PeakSearch::kSpacing);
    return out;
}
