/*
 * Turns each arriving sweep into its line's trace by averaging first and then combining the result
 * with the previous trace, which is kept for the next sweep.
 */
#include "TraceReplay.h"

#include "utils/HoldRule.h"

void TraceReplay::restart() {
    m_average.restart();
    m_modem.clear();
    m_trace.reset();
}

void TraceReplay::average(RecordedSweep& sweep) {
    if (sweep.holdRestarted)
        m_average.restart();
    m_average.setDepth(sweep.averaging);
    if (sweep.modem != m_modem) {
        m_average.restart();
        m_modem = sweep.modem;
    }
    m_average.add(sweep.points);
}

SharedPointList TraceReplay::take(RecordedSweep&& sweep) {
    // Must run before the points are moved out below, since it replaces them with the average.
    average(sweep);
    const DisplayMode mode =
        sweep.holdRestarted ? DisplayMode::Live : displaymode::fromText(sweep.displayMode);
    auto trace = std::make_shared<PointList>(std::move(sweep.points));
    // Kept amplitudes are matched to points by position, so they are used only when both counts
    // agree; otherwise the hold rule applies.
    if (!sweep.shown.empty() && sweep.shown.size() == trace->size()) {
        // What the line showed, kept where the sweeps it was made of are not all recorded.
        for (std::size_t i = 0; i < trace->size(); ++i)
            (*trace)[i].amplitude = double(sweep.shown[i]);
    } else if (m_trace) {
        applyHoldRule(*trace, *m_trace, mode);
    }
    m_trace = trace;
    return trace;
}
