#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QList>
#include <optional>
#include <vector>

// The vertical scale that shows the traces: from the offered units and centres, the smallest unit
// with a centre that shows every amplitude with half a division to spare at both edges (of two such
// centres the one nearer the traces' middle); when none does, the largest unit with the centre
// nearest the traces' middle. Utility class: not to be instantiated.
class ScaleFit {
public:
    ScaleFit() = delete;

    struct Choice {
        double vUnit = 0;
        double vCenter = 0;
        // Every amplitude is shown with the margin; false for the fallback.
        bool fits = false;
        bool operator==(const Choice&) const = default;
    };

    // The lowest and highest amplitude of the points inside [fMin, fMax] (what the chart draws);
    // points without an amplitude are left out. None when no point has one.
    struct Range {
        double low = 0;
        double high = 0;
    };
    static std::optional<Range> amplitudeRange(const std::vector<const PointList*>& lines, double fMin,
                                               double fMax);

    static Choice fit(Range range, const QList<double>& units, const QList<double>& centres);
    // The choice for the lines' points, none when there is nothing to fit.
    static std::optional<Choice> fit(const std::vector<const PointList*>& lines, double fMin, double fMax,
                                     const QList<double>& units, const QList<double>& centres);
};
