#pragma once

#include "AnalysisProfile.h"
#include "ModemCharacter.h"
#include "SpectrumPoint.h"

#include <optional>
#include <vector>

namespace sim {

// The analyser's monitor of one modem: its profile and how many sweeps it has made. Each fetch takes
// a fresh sweep. A monitor that loses its lock makes no sweep any more until it is started again.
class SpectrumMonitor {
public:
    // lockLossAfter: sweeps made before the lock goes; negative keeps the lock for ever.
    SpectrumMonitor(ModemCharacter modem, AnalysisProfile profile, int lockLossAfter);

    const AnalysisProfile& profile() const { return m_profile; }
    void setProfile(const AnalysisProfile& profile) { m_profile = profile; }
    bool hasLock() const { return m_lockLossAfter < 0 || m_sweeps < quint64(m_lockLossAfter); }
    quint64 sweepCount() const { return m_sweeps; }

    // The next sweep; empty once the lock is lost.
    std::optional<std::vector<SpectrumPoint>> takeSweep();

private:
    ModemCharacter m_modem;
    AnalysisProfile m_profile;
    int m_lockLossAfter;
    quint64 m_sweeps = 0;
};

} // namespace sim
