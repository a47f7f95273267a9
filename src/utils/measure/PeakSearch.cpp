#include "PeakSearch.h"

#include <algorithm>
#include <cmath>

namespace {

// Higher first; equal ones lower frequency first.
bool ranksBefore(const PeakSearch::Peak& a, const PeakSearch::Peak& b) {
    if (a.amplitude != b.amplitude)
        return a.amplitude > b.amplitude;
    return a.frequency < b.frequency;
}

bool farFromAll(double frequency, const std::vector<double>& visited, double spacing) {
    for (double v : visited) {
        if (std::fabs(frequency - v) < spacing)
            return false;
    }
    return true;
}

} // namespace

std::vector<PeakSearch::Peak> PeakSearch::localMaxima(const PointList& sweep, double minX, double maxX) {
    std::vector<Peak> out;
    const int n = int(sweep.size());
    // The run of equal amplitudes being read: its first point, its size, and the amplitude before it.
    int runFirst = -1, runSize = 0;
    double before = -INFINITY;
    const auto counts = [&](const FrequencyLineChartPointVO& p) {
        return p.frequency >= minX && p.frequency <= maxX && !std::isnan(p.amplitude);
    };
    const auto closeRun = [&](double after) {
        if (runFirst < 0)
            return;
        const double a = sweep[std::size_t(runFirst)].amplitude;
        if (a > before && a > after) {
            // The run's middle member; points left out (no amplitude) do not count.
            int mid = runFirst;
            for (int seen = 0, i = runFirst; seen <= (runSize - 1) / 2; ++i) {
                if (counts(sweep[std::size_t(i)])) {
                    mid = i;
                    ++seen;
                }
            }
            out.push_back({mid, sweep[std::size_t(mid)].frequency, a});
        }
        before = a;
    };
    for (int i = 0; i < n; ++i) {
        const auto& p = sweep[std::size_t(i)];
        if (!counts(p))
            continue;
        if (runFirst >= 0 && p.amplitude == sweep[std::size_t(runFirst)].amplitude) {
            ++runSize;
            continue;
        }
        closeRun(p.amplitude);
        runFirst = i;
        runSize = 1;
    }
    closeRun(-INFINITY);
    return out;
}

std::vector<PeakSearch::Peak> PeakSearch::ranked(std::vector<Peak> maxima, const std::vector<double>& visited,
                                                 int count, double spacing) {
    std::vector<Peak> picked;
    std::vector<double> taken = visited;
    // A heap, not a sort: a noisy sweep has tens of thousands of maxima and only a few are taken.
    const auto after = [](const Peak& a, const Peak& b) { return ranksBefore(b, a); };
    std::make_heap(maxima.begin(), maxima.end(), after);
    auto end = maxima.end();
    while (int(picked.size()) < count && end != maxima.begin()) {
        std::pop_heap(maxima.begin(), end, after);
        --end;
        if (farFromAll(end->frequency, taken, spacing)) {
            picked.push_back(*end);
            taken.push_back(end->frequency);
        }
    }
    return picked;
}

std::optional<PeakSearch::Peak> PeakSearch::next(const PointList& sweep, double minX, double maxX,
                                                 const std::vector<double>& visited, double spacing) {
    const auto found = ranked(localMaxima(sweep, minX, maxX), visited, 1, spacing);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<PeakSearch::Peak> PeakSearch::table(const PointList& sweep, double minX, double maxX, int count,
                                                double spacing) {
    return ranked(localMaxima(sweep, minX, maxX), {}, count, spacing);
}
