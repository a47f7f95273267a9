/*
 * Builds a sweep bin by bin: linear powers of the floor, nearby carriers and active ingress are
 * summed, turned into bels, given noise and graded against expectedLevel. Random draws are keyed
 * by hashes of the modem's key, the sweep's number and a salt, so no generator state passes from
 * one sweep to the next. expectedLevel leaves out wobble, suck-out, ingress and noise, so these
 * are what can move a point away from AlertLevel::Ok.
 */
#include "SpectrumSynthesizer.h"

#include "DeterministicRandom.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

using R = DeterministicRandom;

// Salts keep the draws made from one sweepKey apart. Changing or reordering them changes the
// sweeps that a given seed produces.
enum Salt : quint64 { SweepWobble = 101, BinNoise, IngressPresent, IngressJitter };

// A 256-QAM carrier of 5.36 Msym/s seen through the analyser's filter: flat over most of the 6 MHz
// slot, half power at the symbol-rate edges, steep skirts.
constexpr double CarrierHalfWidth = 2.68;
constexpr double CarrierSkirt = 0.3;
constexpr double FloorNoise = 0.05;
constexpr double CarrierNoise = 0.025;
constexpr double NarrowSignalWidth = 0.15;

double power(double bels) {
    return std::pow(10.0, bels);
}

double carrierShape(double offset) {
    // Gives about 1 at the centre, exactly 0.5 at an offset of 2.68, and about 0.07 at 3.0, where
    // erf(-1.07) is near -0.87.
    return 0.5 * (std::erf((CarrierHalfWidth - std::abs(offset)) / CarrierSkirt) + 1);
}

// Carriers near a frequency: its own slot and the two beside it (the skirts reach no further).
template <typename Visit> void forNearbyCarriers(const ModemCharacter& modem, double frequency, Visit visit) {
    const int centre = ModemCharacter::channelAt(frequency);
    for (int k = centre - 1; k <= centre + 1; ++k) {
        if (modem.isOccupied(k))
            visit(k, carrierShape(frequency - ModemCharacter::channelCentre(k)));
    }
}

} // namespace

double SpectrumSynthesizer::expectedLevel(const ModemCharacter& modem, double frequency) {
    // Starting from the floor keeps the total above zero, so the logarithm also holds in an empty
    // slot.
    double total = power(modem.noiseFloor());
    forNearbyCarriers(modem, frequency,
                      [&](int k, double shape) { total += power(modem.carrierLevel(k, frequency)) * shape; });
    return std::log10(total);
}

AlertLevel SpectrumSynthesizer::classify(double measured, double expected) {
    const double deviation = std::abs(measured - expected);
    // The larger limit is tested first, and a dip counts like a rise: 0.7 either way is a Warning,
    // exactly 1.0 an Alert.
    if (deviation >= AlertDeviation)
        return AlertLevel::Alert;
    if (deviation >= WarningDeviation)
        return AlertLevel::Warning;
    return AlertLevel::Ok;
}

std::vector<SpectrumPoint> SpectrumSynthesizer::sweep(const ModemCharacter& modem,
                                                      const AnalysisProfile& profile, quint64 sweepIndex) {
    const quint64 sweepKey = R::hash({modem.key(), sweepIndex});
    const double wobble = R::uniform(R::hash({sweepKey, SweepWobble}), -0.015, 0.015);

    struct ActiveIngress {
        double frequency;
        double peak; // linear power
    };
    std::vector<ActiveIngress> ingress;
    for (std::size_t i = 0; i < modem.ingress().size(); ++i) {
        if (R::uniform(R::hash({sweepKey, IngressPresent, i})) >= 0.85)
            continue;
        const ModemCharacter::IngressCarrier& carrier = modem.ingress()[i];
        const double jitter = R::uniform(R::hash({sweepKey, IngressJitter, i}), -0.25, 0.25);
        ingress.push_back({carrier.frequency, power(modem.noiseFloor() + carrier.height + jitter)});
    }

    const qsizetype count = profile.pointCount();
    // A narrow signal fills at least the bin it falls in, as an analyser's filter widens with the bin.
    const double binWidth = count > 1 ? (profile.frequencyAt(1) - profile.frequencyAt(0)) : 1.0;
    // With bins 1 MHz apart the width is 0.6, so a signal midway between two bins still shows 0.71
    // of its peak in both. At 0.15 it would show 0.004 and all but vanish.
    const double narrowWidth = std::max(NarrowSignalWidth, 0.6 * binWidth);
    const double floorPower = power(modem.noiseFloor());

    std::vector<SpectrumPoint> points;
    points.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const double f = profile.frequencyAt(i);
        double measured = floorPower;
        const double suckOut = modem.suckOutAt(f);
        forNearbyCarriers(modem, f, [&](int k, double shape) {
            measured += power(modem.carrierLevel(k, f) + wobble - suckOut) * shape;
        });
        for (const ActiveIngress& carrier : ingress) {
            const double x = (f - carrier.frequency) / narrowWidth;
            if (std::abs(x) < 6)
                measured += carrier.peak * std::exp(-0.5 * x * x);
        }
        // The share is 1 where only the floor is present, giving a sigma of 0.05, and nears 0 on a
        // strong carrier, giving 0.025.
        const double floorShare = floorPower / measured;
        const double sigma = CarrierNoise + (FloorNoise - CarrierNoise) * floorShare;
        // Keyed by frequency in thousandths of a MHz, not by bin index, so within one sweep number
        // a frequency draws the same noise on any grid.
        const quint64 binKey = R::hash({sweepKey, BinNoise, quint64(std::llround(f * 1000))});
        const double amplitude = std::log10(measured) + sigma * R::gaussian(binKey);
        points.push_back({f, amplitude, classify(amplitude, expectedLevel(modem, f))});
    }
    return points;
}

} // namespace sim
