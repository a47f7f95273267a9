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
        const std::size_t i = pairs <= kSamples ? s : s * pairs / kSamples;
        const double d = sweep[i + 1].frequency - sweep[i].frequency;
        if (d > 0 && std::isfinite(d))
            steps[count++] = d;
    }
    if (count == 0)
        return std::nan("");
    std::nth_element(steps, steps + count / 2, steps + count);
    return steps[count / 2];
}

double ChannelLevels::linearPower(double amplitude) {
    // 10^(a/10) = 2^x: 2^round(x) from the exponent bits, 2^f for |f| <= 1/2 from its series (the
    // eighth term is below 1e-9 of the result). Branch-free, so a sweep's loop stays cheap.
    double x = amplitude * 0.33219280948873623479; // log2(10) / 10
    x = std::clamp(x, -1000.0, 1000.0);
    constexpr double kShifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const double t = x + kShifter;
    const double r = t - kShifter;
    const double f = (x - r) * 0.69314718055994530942; // ln 2
    const double p =
        1 +
        f * (1 + f * (1.0 / 2 +
                      f * (1.0 / 6 + f * (1.0 / 24 + f * (1.0 / 120 + f * (1.0 / 720 + f * (1.0 / 5040)))))));
    const std::int64_t n = std::bit_cast<std::int64_t>(t) - std::bit_cast<std::int64_t>(kShifter);
    return p * std::bit_cast<double>(std::uint64_t(n + 1023) << 52);
}

std::vector<ChannelLevels::Level> ChannelLevels::levelsInView(const PointList& sweep, double minX,
                                                              double maxX) {
    std::vector<Level> out;
    if (!(maxX > minX) || !std::isfinite(minX) || !std::isfinite(maxX))
        return out;
    const int first = std::max(0, int(std::floor((minX - kFirstEdge) / kWidth)));
    const double lastK = std::floor((maxX - kFirstEdge) / kWidth);
    if (lastK < first)
        return out;
    // The view's right edge on a channel edge starts no channel.
    int last = int(std::min(lastK, first + 10000.0));
    if (kFirstEdge + kWidth * last >= maxX && last > first)
        --last;
    const int channels = last - first + 1;

    std::vector<double> sums(std::size_t(channels), 0.0);
    std::vector<int> counts(std::size_t(channels), 0);
    const double lowEdge = kFirstEdge + kWidth * first;
    const double inverseWidth = 1 / kWidth;
    for (const auto& p : sweep) {
        const double offset = (p.frequency - lowEdge) * inverseWidth;
        // NaN and points below the first channel fail here; truncation is the floor from here on.
        if (!(offset >= 0) || !(offset < channels))
            continue;
        const int c = int(offset);
        const double a = p.amplitude;
        if (a != a)
            continue;
        sums[std::size_t(c)] += linearPower(a);
        ++counts[std::size_t(c)];
    }

    const double step = pointStep(sweep);
    const int expected = std::isfinite(step) ? std::max(1, int(std::lround(kWidth / step))) : 0;
    out.reserve(std::size_t(channels));
    for (int c = 0; c < channels; ++c) {
        Level l;
        l.channel = first + c;
        l.lowEdge = kFirstEdge + kWidth * l.channel;
        l.highEdge = l.lowEdge + kWidth;
        l.present = counts[std::size_t(c)];
        l.expected = expected;
        l.wholeInView = l.lowEdge >= minX && l.highEdge <= maxX;
        const bool enough = expected > 0 && l.present > 0 && 2 * l.present >= expected;
        l.level = enough ? 10 * std::log10(sums[std::size_t(c)] / l.present) : std::nan("");
        out.push_back(l);
    }
    return out;
}

ChannelLevels::Tilt ChannelLevels::tilt(const std::vector<Level>& levels) {
    const Level* low = nullptr;
    const Level* high = nullptr;
    for (const Level& l : levels) {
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
