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
    // The points [begin, end): four ends apart, so that the comparisons do not wait on each other.
    // The accumulated ends are never NaN, so they combine in any order.
    void take(const FrequencyLineChartPointVO* begin, const FrequencyLineChartPointVO* end) {
        const auto lower = [](double f, double low) { return f < low ? f : low; };
        const auto higher = [](double f, double high) { return f > high ? f : high; };
        double low0 = low, low1 = low, high0 = high, high1 = high;
        const FrequencyLineChartPointVO* p = begin;
        for (; end - p >= 2; p += 2) {
            low0 = lower(p[0].frequency, low0);
            high0 = higher(p[0].frequency, high0);
            low1 = lower(p[1].frequency, low1);
            high1 = higher(p[1].frequency, high1);
        }
        if (p != end) {
            low0 = lower(p->frequency, low0);
            high0 = higher(p->frequency, high0);
        }
        low = lower(low1, low0);
        high = higher(high1, high0);
    }
    // The ends as told: NaN for both when nothing was taken but NaN.
    FrequencySpan finished() const {
        if (low <= high)
            return *this;
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    }
    static FrequencySpan of(const PointList& points) {
        FrequencySpan span;
        span.take(points.data(), points.data() + points.size());
        return span.finished();
    }
};
