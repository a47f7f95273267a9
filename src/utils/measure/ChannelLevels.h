#pragma once

#include "vo/ChannelVO.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QString>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The level of each 6 MHz cable channel (edges at 54 + 6k MHz) of one sweep, and the tilt between the
// lowest and the highest channel wholly in view. Utility class: pure functions over a sweep.
//
// A channel's level is the power mean of its points, 10·log10(mean(10^(a/10))), in the sweep's own
// amplitude unit. A channel with fewer than half of its points present (missing, or without an
// amplitude) has no level: a partly measured channel would read low. How many points a channel should
// hold follows from the sweep's point spacing.
class ChannelLevels {
public:
    ChannelLevels() = delete;

    static constexpr double kFirstEdge = ChannelVO::FIRST_LOWER_EDGE;
    static constexpr double kWidth = ChannelVO::BANDWIDTH;

    struct Level {
        int channel = 0; // k of the lower edge 54 + 6k
        double lowEdge = 0;
        double highEdge = 0;
        double level = 0; // NaN: no level
        int present = 0;  // points with an amplitude
        int expected = 0; // points a whole channel holds at the sweep's spacing
        bool wholeInView = false;
        bool hasLevel() const { return !std::isnan(level); }
    };

    struct Tilt {
        bool valid = false;
        double dB = 0;                    // the shown level of the high channel minus that of the low one
        double fromLow = 0, fromHigh = 0; // edges of the lowest channel
        double toLow = 0, toHigh = 0;     // edges of the highest channel
    };

    // The typical distance between neighbouring points: the median of the positive steps (of at most
    // 255 evenly spread ones, so it costs nothing on long sweeps); NaN under two points.
    static double pointStep(const PointList& sweep);

    // 10^(a/10) within 5e-6 of it (amplitudes are clamped to ±3000).
    static double linearPower(double amplitude) {
        // 2^round(x) from the exponent bits, 2^f = e^(f ln 2) for |f| <= 1/2 from its series to the
        // fifth power (in Estrin's order: short chains, so a loop of these overlaps well). Inline: a
        // sweep's every point goes through here at every poll.
        double x = amplitude * 0.33219280948873623479; // log2(10) / 10
        x = x < -1000 ? -1000 : (x > 1000 ? 1000 : x);
        constexpr double kShifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
        const double t = x + kShifter;
        const double r = t - kShifter;
        const double f = (x - r) * 0.69314718055994530942; // ln 2
        const double f2 = f * f;
        const double p = (1 + f) + f2 * ((1.0 / 2 + f * (1.0 / 6)) + f2 * (1.0 / 24 + f * (1.0 / 120)));
        const std::int64_t n = std::bit_cast<std::int64_t>(t) - std::bit_cast<std::int64_t>(kShifter);
        return p * std::bit_cast<double>(std::uint64_t(n + 1023) << 52);
    }

    // Every channel overlapping the view [minX, maxX], ascending, with its level from the sweep's
    // points (all of a channel's points count, also those outside the view).
    static std::vector<Level> levelsInView(const PointList& sweep, double minX, double maxX);
    // The same, each channel's points [begin, end) summed by `sum(begin, end, powerSum, count)`.
    static std::vector<Level>
    levelsInView(const PointList& sweep, double minX, double maxX,
                 const std::function<void(std::size_t, std::size_t, double&, int&)>& sum);
    // Adds the linear powers of the points [begin, end) that have an amplitude, and counts them.
    static void addPowers(const PointList& sweep, std::size_t begin, std::size_t end, double& sum,
                          int& count);

    // The lowest and highest channel wholly in view that have a level; invalid with fewer than two.
    static Tilt tilt(const std::vector<Level>& levels);

    // "Tilt 1: +3.2 dB (576–582 → 624–630 MHz)"; empty for an invalid tilt.
    static QString tiltText(int lineNumber, const Tilt& tilt);
    // "576–582"
    static QString channelName(double lowEdge, double highEdge);
};
