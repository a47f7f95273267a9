/*
 * Finds local maxima in a frequency window with the scan from MaximaScan.h and picks from them
 * greedily, best first, skipping those too near a peak already taken. Both next and table go
 * through ranked, which gathers a short list of the highest maxima and hands it to rank. Only when
 * that list runs out too early does rank collect and sort the full set from localMaxima.
 */
#include "PeakSearch.h"

#include "MaximaScan.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparison is strict: with a spacing of 6, a peak at 606 is far enough from one at 600. An
// empty list accepts any frequency.
bool farFromAll(double frequency, const std::vector<double>& visited, double spacing) {
    for (double v : visited) {
        if (std::fabs(frequency - v) < spacing)
            return false;
    }
    return true;
}

// Takes peaks from `ranked` (best first) while far enough from those taken; false when the list ran
// out before `count` were taken.
bool takeInOrder(const std::vector<PeakSearch::Peak>& ranked, std::vector<double>& taken, int count,
                 double spacing, std::vector<PeakSearch::Peak>& picked) {
    for (const auto& p : ranked) {
        if (int(picked.size()) >= count)
            return true;
        if (farFromAll(p.frequency, taken, spacing)) {
            picked.push_back(p);
            // Each pick joins `taken` at once, so later candidates must keep their distance from
            // it as well as from the visited peaks.
            taken.push_back(p.frequency);
        }
    }
    return int(picked.size()) >= count;
}

} // namespace

std::vector<PeakSearch::Peak> PeakSearch::localMaxima(const PointList& sweep, double minX, double maxX) {
    using namespace maximascan;
    std::vector<Peak> out;
    // No lower bound on height, since here every maximum is wanted and not just the highest few.
    const double everyOne = -INFINITY;
    auto all = [&](std::size_t run, std::size_t last) { out.push_back(middleOf(sweep, run, last)); };
    const auto [begin, end] = pointsInView(sweep, minX, maxX);
    Scan<decltype(all)> scan{all, everyOne};
    scan.steps(sweep, begin, end);
    scan.finish();
    return out;
}

std::vector<PeakSearch::Peak> PeakSearch::ranked(const PointList& sweep, double minX, double maxX,
                                                 const std::vector<double>& visited, int count,
                                                 double spacing) {
    std::vector<Peak> picked;
    if (count <= 0)
        return picked;
    // The highest few maxima nearly always hold the answer (those near a peak taken drop out); only
    // when they do not is every maximum ranked.
    using namespace maximascan;
    HighestMaxima highest{sweep, keptFor(count, visited.size()), {}};
    const auto [begin, end] = pointsInView(sweep, minX, maxX);
    Scan<HighestMaxima> scan{highest, highest.threshold};
    scan.steps(sweep, begin, end);
    scan.finish();
    return rank(sweep, minX, maxX, highest.best, scan.complete && !highest.dropped, visited, count, spacing);
}

std::vector<PeakSearch::Peak> PeakSearch::rank(const PointList& sweep, double minX, double maxX,
                                               const std::vector<Peak>& highest, bool allMaxima,
                                               const std::vector<double>& visited, int count,
                                               double spacing) {
    std::vector<Peak> picked;
    std::vector<double> taken = visited;
    // The short list settles the answer if it filled `count`, or if it already held every maximum
    // and a full search could add nothing.
    if (takeInOrder(highest, taken, count, spacing, picked) || allMaxima)
        return picked;
    std::vector<Peak> all = localMaxima(sweep, minX, maxX);
    // Stable, so maxima that ranksBefore treats as equal stay in the frequency order localMaxima
    // gave them.
    std::stable_sort(all.begin(), all.end(), maximascan::ranksBefore);
    picked.clear();
    // Start again from the visited peaks alone: the first attempt left its own picks in `taken`,
    // and they would block the same peaks in the full list.
    taken = visited;
    takeInOrder(all, taken, count, spacing, picked);
    return picked;
}

std::optional<PeakSearch::Peak> PeakSearch::next(const PointList& sweep, double minX, double maxX,
                                                 const std::vector<double>& visited, double spacing) {
    const auto found = ranked(sweep, minX, maxX, visited, 1, spacing);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<PeakSearch::Peak> PeakSearch::table(const PointList& sweep, double minX, double maxX, int count,
                                                double spacing) {
    return ranked(sweep, minX, maxX, {}, count, spacing);
}
