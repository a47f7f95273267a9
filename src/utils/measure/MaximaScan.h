#pragma once

#include "PeakSearch.h"

#include <algorithm>
#include <cmath>

// The inner loop of the peak search, shared by PeakSearch and SweepMeasures (which runs it in the
// same pass as the channel levels). Not part of any interface.
namespace maximascan {

// Higher first; equal ones lower frequency first.
inline bool ranksBefore(const PeakSearch::Peak& a, const PeakSearch::Peak& b) {
    if (a.amplitude != b.amplitude)
        return a.amplitude > b.amplitude;
    return a.frequency < b.frequency;
}

// The points in view of a sweep in ascending frequency: one stretch [begin, end).
inline std::pair<std::size_t, std::size_t> pointsInView(const PointList& sweep, double minX, double maxX) {
    if (!(maxX >= minX))
        return {0, 0};
    const auto below = [](const FrequencyLineChartPointVO& p, double f) { return p.frequency < f; };
    const auto above = [](double f, const FrequencyLineChartPointVO& p) { return f < p.frequency; };
    const auto first = std::lower_bound(sweep.begin(), sweep.end(), minX, below);
    const auto last = std::upper_bound(first, sweep.end(), maxX, above);
    return {std::size_t(first - sweep.begin()), std::size_t(last - sweep.begin())};
}

// The middle one (the left of two) of the run's points that have an amplitude.
inline PeakSearch::Peak middleOf(const PointList& sweep, std::size_t run, std::size_t last) {
    std::size_t members = 0;
    for (std::size_t i = run; i <= last; ++i)
        members += sweep[i].amplitude == sweep[i].amplitude;
    std::size_t i = run;
    for (std::size_t seen = 0;; ++i) {
        if (sweep[i].amplitude == sweep[i].amplitude && seen++ == (members - 1) / 2)
            break;
    }
    return {int(i), sweep[i].frequency, sweep[i].amplitude};
}

// Finds the maxima of the points stepped through (in view, in frequency order) and hands those that
// reach `threshold` to `take`, which may raise it. Without data-dependent branches but the rare take:
// a noisy sweep goes up and down at random, which no branch predictor follows. A maximum is where the
// sweep, flat steps left aside, turns from rising to falling; before the first and after the last
// point it counts as lower. Points without amplitude are passed over.
//
// Stretches below the threshold are passed over quickly: no maximum in them can reach it, and the
// first point that does reach it rises into it from whatever lay below, so the state after it is the
// same as if the stretch had been read. `complete` says whether every maximum was handed over.
template <typename Take> struct Scan {
    Take& take;
    const double& threshold;
    bool complete = true;
    double previous = -INFINITY; // the last amplitude met
    int rising = 0;              // the last step that was not flat went up
    std::size_t run = 0;         // the first point of the run of equal amplitudes up to here
    std::size_t last = 0;        // the last point with an amplitude

    // Steps through the points [begin, end), its state in locals meanwhile: the sweep's amplitudes
    // could alias the members, which would cost a store and a load per point.
    void steps(const PointList& sweep, std::size_t begin, std::size_t end) {
        double prev = previous;
        int up_ = rising;
        std::size_t runAt = run, lastAt = last;
        bool all = complete;
        for (std::size_t i = begin; i < end; ++i) {
            const double a = sweep[i].amplitude;
            const double cut = threshold;
            if (!(a >= cut) && !(prev >= cut)) {
                // Below the cut, after a point below it: nothing here can be taken. (A point without
                // amplitude is "below" too.)
                all = false;
                prev = a == a ? a : prev;
                continue;
            }
            const bool present = a == a;
            const double d = a - prev;
            const int up = present & (d > 0);
            const int down = present & (d < 0);
            if (up_ & down)
                take(runAt, lastAt);
            runAt = (up | down) ? i : runAt;
            up_ = (up | down) ? up : up_;
            prev = present ? a : prev;
            lastAt = present ? i : lastAt;
        }
        previous = prev;
        rising = up_;
        run = runAt;
        last = lastAt;
        complete = all;
    }
    void finish() {
        if (rising && previous >= threshold)
            take(run, last);
    }
};

// Keeps the `size` highest maxima, best first: a maximum below the cut costs nothing.
struct HighestMaxima {
    const PointList& sweep;
    std::size_t size;
    std::vector<PeakSearch::Peak> best;
    double threshold = -INFINITY;
    bool dropped = false; // a maximum handed over fell off the end
    void operator()(std::size_t run, std::size_t last) {
        const PeakSearch::Peak p = middleOf(sweep, run, last);
        best.insert(std::upper_bound(best.begin(), best.end(), p, ranksBefore), p);
        if (best.size() > size) {
            best.pop_back();
            dropped = true;
        }
        if (best.size() == size)
            threshold = best.back().amplitude;
    }
};

// How many of the highest maxima are kept for `count` peaks: enough that those near a peak taken
// nearly never use them all up.
inline std::size_t keptFor(int count, std::size_t visited) {
    return std::size_t(8 * count) + 8 * visited + 16;
}

} // namespace maximascan
