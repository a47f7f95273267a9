/*
 * Looks up a reference's amplitude by binary search and linear interpolation, and subtracts it
 * from a line's. A missing value is NaN and carries through the arithmetic, so delta needs no
 * checks of its own.
 */
#include "ReferenceDelta.h"

#include <algorithm>
#include <cmath>

double ReferenceDelta::amplitudeAt(const PointList& reference, double frequency) {
    if (reference.empty() || std::isnan(frequency))
        return std::nan("");
    // The first point at or above the frequency.
    const auto above =
        std::lower_bound(reference.begin(), reference.end(), frequency,
                         [](const FrequencyLineChartPointVO& p, double f) { return p.frequency < f; });
    if (above == reference.end())
        return std::nan("");
    if (above->frequency == frequency)
        return above->amplitude;
    if (above == reference.begin())
        return std::nan("");
    const auto below = above - 1;
    const double span = above->frequency - below->frequency;
    if (!(span > 0))
        return std::nan("");
    // Between 600 MHz at 2 and 604 MHz at 4, a lookup at 601 gives t = 0.25 and the result 2.5.
    const double t = (frequency - below->frequency) / span;
    return below->amplitude + t * (above->amplitude - below->amplitude);
}

double ReferenceDelta::delta(double frequency, double amplitude, const PointList& reference) {
    return amplitude - amplitudeAt(reference, frequency);
}
