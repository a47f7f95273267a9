/*
 * Finds the amplitude span of the drawn points, then tries the units from the smallest up until
 * one has a centre that shows the span with its margin. The overload that takes lines joins both
 * steps and returns nothing when there are no amplitudes, units or centres.
 */
#include "ScaleFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<ScaleFit::Range> ScaleFit::amplitudeRange(const std::vector<const PointList*>& lines,
                                                        double fMin, double fMax) {
    // An inverted range marks "no point yet". If it is still inverted after the loops there was
    // none, while a single point leaves low equal to high, which is a valid range.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const PointList* line : lines) {
        if (!line)
            continue;
        for (const FrequencyLineChartPointVO& p : *line) {
            // Infinite amplitudes are left out as well; one of them would stretch the range so
            // that no unit fits.
            if (!(p.frequency >= fMin && p.frequency <= fMax) || !std::isfinite(p.amplitude))
                continue;
            low = std::min(low, p.amplitude);
            high = std::max(high, p.amplitude);
        }
    }
    if (low > high)
        return std::nullopt;
    return Range{low, high};
}

ScaleFit::Choice ScaleFit::fit(Range range, const QList<double>& units, const QList<double>& centres) {
    const double middle = (range.low + range.high) / 2;
    // Of the centres that `accepts`, the one nearest the middle (the first of two as near).
    const auto nearestCentre = [&](auto accepts) -> std::optional<double> {
        std::optional<double> best;
        for (double c : centres) {
            if (accepts(c) && (!best || std::abs(c - middle) < std::abs(*best - middle)))
                best = c;
        }
        return best;
    };
    // Sorted so that the first unit that fits is the smallest; the caller's order does not matter.
    QList<double> ascending = units;
    std::sort(ascending.begin(), ascending.end());
    for (double u : ascending) {
        // The edges less half a division; a hair of slack so a range landing exactly on it fits.
        const double reach = 4.5 * u;
        const double slack = 1e-9 * std::max(1.0, reach);
        const auto shows = [&](double c) {
            return range.low >= c - reach - slack && range.high <= c + reach + slack;
        };
        if (const auto c = nearestCentre(shows))
            return Choice{u, *c, true};
    }
    // Guards the last unit and the centre read below, which need a non-empty list each.
    if (ascending.isEmpty() || centres.isEmpty())
        return Choice{};
    const auto c = nearestCentre([](double) { return true; });
    return Choice{ascending.last(), *c, false};
}

std::optional<ScaleFit::Choice> ScaleFit::fit(const std::vector<const PointList*>& lines, double fMin,
                                              double fMax, const QList<double>& units,
                                              const QList<double>& centres) {
    const auto range = amplitudeRange(lines, fMin, fMax);
    if (!range || units.isEmpty() || centres.isEmpty())
        return std::nullopt;
    return fit(*range, units, centres);
}
