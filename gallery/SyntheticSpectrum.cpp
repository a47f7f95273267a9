/*
 * Builds a repeatable test trace point by point: channel shape, tilt, dip and seeded noise add up
 * to an amplitude, from which the alert level follows.
 */
#include "SyntheticSpectrum.h"

#include <cmath>
#include <random>

PointList SyntheticSpectrum::make(double from, double to, int count, double level, unsigned seed,
                                  double gapFrom, double gapTo) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.06);
    PointList out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double f = from + (to - from) * i / std::max(1, count - 1);
        // Adding 600, a multiple of 6, leaves the grid unmoved and keeps the remainder positive
        // below 57: 576 gives 1119 mod 6 = 3, mid-channel.
        const double inChannel = std::fmod(f - 57 + 600, 6.0);
        // Flat-topped channels with rounded shoulders; a slow tilt; a suck-out near 615 MHz.
        const double shoulder = std::min({1.0, inChannel / 0.35, (6 - inChannel) / 0.35});
        const double tilt = (f - from) / (to - from) * 0.6;
        const double suckOut = 1.4 * std::exp(-std::pow((f - 615.5) / 1.2, 2));
        double a = level - 2.2 + 2.2 * shoulder + tilt - suckOut + noise(rng);
        if (f >= gapFrom && f <= gapTo)
            a = std::nan("");
        // NaN is tested first, since its comparisons are false and would yield "OK".
        const char* alert =
            std::isnan(a) ? "N_A" : (a < level - 1.2 ? "ALERT" : (a < level - 0.5 ? "WARNING" : "OK"));
        out.emplace_back(f, a, QString::fromLatin1(alert));
    }
    return out;
}
