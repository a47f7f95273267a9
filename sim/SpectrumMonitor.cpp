/*
 * Hands out numbered sweeps of one modem until its lock runs out; m_sweeps is both the next
 * sweep's number and the count that ends the lock.
 */
#include "SpectrumMonitor.h"

#include "SpectrumSynthesizer.h"

namespace sim {

SpectrumMonitor::SpectrumMonitor(ModemCharacter modem, AnalysisProfile profile, int lockLossAfter)
    : m_modem(std::move(modem)), m_profile(profile), m_lockLossAfter(lockLossAfter) {}

std::optional<std::vector<SpectrumPoint>> SpectrumMonitor::takeSweep() {
    if (!hasLock())
        return std::nullopt;
    return SpectrumSynthesizer::sweep(m_modem, m_profile, m_sweeps++);
}

} // namespace sim
