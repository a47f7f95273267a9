#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <optional>
#include <vector>

// Peaks of a shown sweep: the highest point, then each next lower local maximum at least a spacing
// (6 MHz) away from every peak found before, as a field meter's "Peak" and "Next peak" keys do.
// Utility class: pure functions over a sweep in ascending frequency (as the chart's point search
// assumes).
//
// Only points inside the view [minX, maxX] with an amplitude take part. A local maximum is a point
// (or a run of equal amplitudes, a plateau) higher than its neighbours on both sides; the ends of the
// view count as lower, so a sweep rising to its edge peaks there. A plateau's peak is its middle
// point (the left one of the two middles). Equal peaks go lower frequency first.
class PeakSearch {
public:
    PeakSearch() = delete;

    static constexpr double kSpacing = 6;
    static constexpr int kTableRows = 5;

    struct Peak {
        int index = -1; // in the sweep
        double frequency = 0;
        double amplitude = 0;
        bool operator==(const Peak&) const = default;
    };

    // Every local maximum in view, in frequency order.
    static std::vector<Peak> localMaxima(const PointList& sweep, double minX, double maxX);

    // The highest local maximum at least `spacing` from each of the `visited` frequencies; none when
    // every one is too near. With nothing visited it is the highest point in view.
    static std::optional<Peak> next(const PointList& sweep, double minX, double maxX,
                                    const std::vector<double>& visited, double spacing = kSpacing);

    // The first `count` peaks in that order: the peak table.
    static std::vector<Peak> table(const PointList& sweep, double minX, double maxX, int count = kTableRows,
                                   double spacing = kSpacing);

    // The peaks from the highest maxima of a scan (best first; `allMaxima`: there were no others),
    // ranking every maximum afresh only when those do not suffice. For SweepMeasures, which scans in
    // its own pass.
    static std::vector<Peak> rank(const PointList& sweep, double minX, double maxX,
                                  const std::vector<Peak>& highest, bool allMaxima,
                                  const std::vector<double>& visited, int count, double spacing);

private:
    static std::vector<Peak> ranked(const PointList& sweep, double minX, double maxX,
                                    const std::vector<double>& visited, int count, double spacing);
};
