#pragma once

#include "AnalysisProfile.h"
#include "ModemCharacter.h"
#include "SpectrumPoint.h"

#include <QtGlobal>
#include <vector>

namespace sim {

// Makes one sweep of a modem's spectrum: a pure function of the modem's character, the profile and
// the sweep's number. Powers add in linear terms (noise floor, QAM carriers with their flat top and
// steep skirts, ingress) and are shown in bels; each bin gets measurement noise that differs from
// sweep to sweep. A point's alert level says how far it lies from what the plant should deliver there.
class SpectrumSynthesizer {
public:
    // Deviation from the expected level, in bels.
    static constexpr double WarningDeviation = 0.5;
    static constexpr double AlertDeviation = 1.0;

    // The level the plant should deliver at a frequency: floor plus carriers, without impairments.
    static double expectedLevel(const ModemCharacter& modem, double frequency);
    static AlertLevel classify(double measured, double expected);

    static std::vector<SpectrumPoint> sweep(const ModemCharacter& modem, const AnalysisProfile& profile,
                                            quint64 sweepIndex);
};

} // namespace sim
