#pragma once

#include "RecordedSweep.h"
#include "utils/navigation/SweepAverage.h"

#include <QString>

// Makes a line's trace from its sweeps as they arrived, the way monitoring made it live: each sweep
// averaged with the line's last ones (as many as the recorded averaging says; another modem, a start
// or profile update, another depth or a sweep of another shape start the average afresh), then
// combined with the trace before under the sweep's display mode by the hold rule (taken as it came
// for the first sweep after a start or profile update). A sweep that keeps the amplitudes shown
// after it (recording began in the middle of a hold) gives the trace as kept.
class TraceReplay {
public:
    // Forgets every sweep taken.
    void restart();
    // The trace after `sweep`, the line's sweep that follows the ones taken so far; `sweep`'s points are
    // made into it in place.
    SharedPointList take(RecordedSweep&& sweep);
    // Takes `sweep` into the average only (its points become the average): what the average held
    // before a trace resumed with resume().
    void prime(RecordedSweep& sweep) { average(sweep); }
    // Continues after a trace shown before (the last sweep primed made into that trace).
    void resume(SharedPointList trace) { m_trace = std::move(trace); }

    const SharedPointList& trace() const { return m_trace; }
    // Sweeps in the average now (0 while averaging is off).
    int filled() const { return m_average.isOn() ? m_average.filled() : 0; }
    int depth() const { return m_average.depth(); }

private:
    void average(RecordedSweep& sweep);

    SweepAverage m_average;
    QString m_modem;
    SharedPointList m_trace;
};
