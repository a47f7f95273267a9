/*
 * Turns a sweep of points in ascending frequency into one level per channel, and those levels into
 * a tilt. levelsInView() works out which channels the view touches, cuts the sweep into adjoining
 * stretches by binary search and has a summing function add up the linear power of each;
 * pointStep() tells it how many points a channel should hold. addPowers() is the default summing
 * function, and its vector and scalar halves must follow the same steps, or a level would depend
 * on where its stretch ends. No state is kept between calls.
 */
#include "ChannelLevels.h"

#include "MeasureFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

double ChannelLevels::pointStep(const PointList& sweep) {
    const std::size_t n = sweep.size();
    if (n < 2)
        return std::nan("");
    constexpr std::size_t kSamples = 255;
    double steps[kSamples];
    std::size_t count = 0;
    const std::size_t pairs = n - 1;
    const std::size_t take = std::min(pairs, kSamples);
    for (std::size_t s = 0; s < take; ++s) {
        // The index stays below `pairs`, so i + 1 is still a point: with 1000 pairs the last
        // sample is 254 * 1000 / 255 = 996.
        const std::size_t i = pairs <= kSamples ? s : s * pairs / kSamples;
        const double d = sweep[i + 1].frequency - sweep[i].frequency;
        // Repeated frequencies, backward steps and NaN are left out, so they cannot pull the
        // median down to zero or below.
        if (d > 0 && std::isfinite(d))
            steps[count++] = d;
    }
    if (count == 0)
        return std::nan("");
    // Only the middle element has to be in its place, so no full sort is needed; of an even count
    // it is the upper middle one, the third smallest of four.
    std::nth_element(steps, steps + count / 2, steps + count);
    return steps[count / 2];
}

namespace {

// The first point at or above `frequency` in a sweep of ascending frequency.
std::size_t firstAtOrAbove(const PointList& sweep, std::size_t from, double frequency) {
    return std::size_t(
        std::lower_bound(sweep.begin() + std::ptrdiff_t(from), sweep.end(), frequency,
                         [](const FrequencyLineChartPointVO& p, double f) { return p.frequency < f; }) -
        sweep.begin());
}

#if defined(__GNUC__) && !defined(__clang__)
// Two amplitudes at a time in the compiler's portable vectors (an SSE2 or NEON register):
// linearPower's steps, lane by lane.
typedef double V2d __attribute__((vector_size(16)));
typedef long long V2i __attribute__((vector_size(16)));

// For an amplitude of 10, x is 3.3219, r is 3 and f is 0.2231; the series gives 1.25, and 1.25 *
// 2^3 is 10. The constants must stay equal to those of linearPower(), which handles the leftover
// points.
inline V2d linearPower2(V2d amplitude) {
    V2d x = amplitude * 0.33219280948873623479;
    x = x < -1000.0 ? V2d{} - 1000.0 : x;
    x = x > 1000.0 ? V2d{} + 1000.0 : x;
    constexpr double kShifter = 6755399441055744.0;
    const V2d t = x + kShifter;
    const V2d r = t - kShifter;
    const V2d f = (x - r) * 0.69314718055994530942;
    const V2d f2 = f * f;
    const V2d p = (1 + f) + f2 * ((1.0 / 2 + f * (1.0 / 6)) + f2 * (1.0 / 24 + f * (1.0 / 120)));
    // Adding the shifter leaves the rounded integer in the lowest bits of t, so the difference of
    // the bit patterns is that integer.
    const V2i n = (V2i)t - std::bit_cast<long long>(kShifter);
    // The clamp to ±1000 keeps n + 1023 between 23 and 2023, a valid exponent of a normal double;
    // without it the shift could spill into the sign bit.
    return p * (V2d)((n + 1023) << 52);
}
#endif

// The points [begin, end) of one channel, without a branch on the data: a sweep's 100,000 points go
// through here at every poll.
} // namespace

void ChannelLevels::addPowers(const PointList& sweep, std::size_t begin, std::size_t end, double& total,
                              int& counted) {
    double sum = 0;
    int count = 0;
    std::size_t i = begin;
#if defined(__GNUC__) && !defined(__clang__)
    V2d sums[2] = {};
    V2i counts{};
    // Takes four points a turn and leaves up to three for the scalar loop below: ten points are
    // two turns and then two single ones. Where the vector part is not compiled, that loop does
    // them all.
    for (; i + 4 <= end; i += 4) {
        for (int h = 0; h < 2; ++h) {
            const V2d a{sweep[i + 2 * h].amplitude, sweep[i + 2 * h + 1].amplitude};
            const V2i present = a == a; // all ones where there is an amplitude
            // A missing amplitude is computed as 0 and its power masked out afterwards, so no NaN
            // reaches the sum.
            const V2d p = linearPower2(present ? a : V2d{});
            sums[h] += present ? p : V2d{};
            // A lane of all ones is -1 as an integer, so subtracting it counts one up.
            counts -= present;
        }
    }
    const V2d both = sums[0] + sums[1];
    sum = both[0] + both[1];
    count = int(counts[0] + counts[1]);
#endif
    for (; i < end; ++i) {
        const double a = sweep[i].amplitude;
        const bool present = a == a;
        const double p = ChannelLevels::linearPower(present ? a : 0);
        sum += present ? p : 0;
        count += present;
    }
    total += sum;
    counted += count;
}

std::vector<ChannelLevels::Level> ChannelLevels::levelsInView(const PointList& sweep, double minX,
                                                              double maxX) {
    return levelsInView(sweep, minX, maxX, [&](std::size_t begin, std::size_t end, double& sum, int& count) {
        addPowers(sweep, begin, end, sum, count);
    });
}

// `sum` is called once per channel in ascending order, also for a channel without points (begin ==
// end). Each call starts where the one before ended, and both its totals start at zero.
std::vector<ChannelLevels::Level>
ChannelLevels::levelsInView(const PointList& sweep, double minX, double maxX,
                            const std::function<void(std::size_t, std::size_t, double&, int&)>& sum) {
    std::vector<Level> out;
    if (!(maxX > minX) || !std::isfinite(minX) || !std::isfinite(maxX))
        return out;
    // Channels below the first edge do not exist: a view from 50 MHz gives floor(-4 / 6) = -1,
    // which becomes 0.
    const int first = std::max(0, int(std::floor((minX - kFirstEdge) / kWidth)));
    const double lastK = std::floor((maxX - kFirstEdge) / kWidth);
    if (lastK < first)
        return out;
    // The view's right edge on a channel edge starts no channel.
    int last = int(std::min(lastK, first + 10000.0));
    // With maxX at 66, lastK is 2, whose low edge is 66 itself, so the list ends with channel 1,
    // from 60 to 66.
    if (kFirstEdge + kWidth * last >= maxX && last > first)
        --last;

    const double step = pointStep(sweep);
    // A spacing of 0.025 MHz makes 240 points. An unknown spacing gives 0, and then no channel
    // gets a level.
    const int expected = std::isfinite(step) ? std::max(1, int(std::lround(kWidth / step))) : 0;
    out.reserve(std::size_t(last - first + 1));
    // Points ascend in frequency (as the chart's point search assumes): each channel is one stretch.
    std::size_t begin = firstAtOrAbove(sweep, 0, kFirstEdge + kWidth * first);
    for (int k = first; k <= last; ++k) {
        Level l;
        l.channel = k;
        l.lowEdge = kFirstEdge + kWidth * k;
        l.highEdge = l.lowEdge + kWidth;
        // The stretch is half open, so a point exactly on a shared edge belongs to the upper
        // channel alone.
        const std::size_t end = firstAtOrAbove(sweep, begin, l.highEdge);
        double power = 0;
        sum(begin, end, power, l.present);
        begin = end;
        l.expected = expected;
        l.wholeInView = l.lowEdge >= minX && l.highEdge <= maxX;
        // Doubling the count avoids rounding the half: of 5 expected points, 3 are needed.
        const bool enough = expected > 0 && l.present > 0 && 2 * l.present >= expected;
        l.level = enough ? 10 * std::log10(power / l.present) : std::nan("");
        out.push_back(l);
    }
    return out;
}

ChannelLevels::Tilt ChannelLevels::tilt(const std::vector<Level>& levels) {
    const Level* low = nullptr;
    const Level* high = nullptr;
    for (const Level& l : levels) {
        // Asking for tenths here is also what allows both levels to be dereferenced below.
        if (!l.wholeInView || !l.hasLevel() || !MeasureFormat::tenths(l.level))
            continue;
        if (!low || l.lowEdge < low->lowEdge)
            low = &l;
        if (!high || l.lowEdge > high->lowEdge)
            high = &l;
    }
    Tilt t;
    if (!low || !high || low == high)
        return t;
    // From the shown (one-decimal) levels, so the tilt agrees with the two numbers on the chart.
    t.valid = true;
    // Levels of 12 and 44 tenths give a tilt of 3.2 dB.
    t.dB = double(*MeasureFormat::tenths(high->level) - *MeasureFormat::tenths(low->level)) / 10;
    t.fromLow = low->lowEdge;
    t.fromHigh = low->highEdge;
    t.toLow = high->lowEdge;
    t.toHigh = high->highEdge;
    return t;
}

QString ChannelLevels::channelName(double lowEdge, double highEdge) {
    return QString::number(lowEdge, 'g', 10) + QChar(0x2013) + QString::number(highEdge, 'g', 10);
}

QString ChannelLevels::tiltText(int lineNumber, const Tilt& tilt) {
    if (!tilt.valid)
        return QString();
    return QStringLiteral("Tilt %1: %2 dB (%3 %4 %5 MHz)")
        .arg(lineNumber)
        .arg(MeasureFormat::signedOneDecimal(tilt.dB), channelName(tilt.fromLow, tilt.fromHigh),
             QChar(0x2192), channelName(tilt.toLow, tilt.toHigh));
}
