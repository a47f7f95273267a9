#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <limits>

// The lowest and highest frequency of a point list. A NaN frequency is no end of the range; a list
// without any other has NaN for both ends.
struct FrequencySpan {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    // Branch-free, so that a reader making the points can take each one as it makes it.
    void take(double frequency) {
        low = frequency < low ? frequency : low;
        high = frequency > high ? frequency : high;
    }
    // The ends as told: NaN for both when nothing was taken but NaN.
    FrequencySpan finished() const {
        if (low <= high)
            return *this;
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    }
    static FrequencySpan of(const PointList& points) {
        FrequencySpan span;
        for (const FrequencyLineChartPointVO& p : points)
            span.take(p.frequency);
        return span.finished();
    }
};
