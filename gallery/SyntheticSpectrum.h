#pragma once

#include "vo/FrequencyLineChartPointVO.h"

// Plausible cable spectra for looking at the chart: 6 MHz channels on the 57 + 6k grid over a noise
// floor with a tilt, a suck-out, and alert levels from thresholds.
class SyntheticSpectrum {
public:
    SyntheticSpectrum() = delete;

    // `count` points evenly from `from` to `to`; amplitudes are NaN from gapFrom to gapTo.
    static PointList make(double from, double to, int count, double level, unsigned seed, double gapFrom = 0,
                          double gapTo = 0);
};
