#pragma once

#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// One sweep of one line as it arrived: what a recording keeps of it. The points are the sweep as the
// server sent it, before averaging and the hold rule; with the display mode, the averaging and where
// the line's hold started afresh, playback makes the trace the line showed.
struct RecordedSweep {
    qint64 arrivalMs = 0; // milliseconds since 1970-01-01 UTC
    int line = 0;         // 0 is line A, 1 is line B
    QString modem;
    SpectrumAnalysisProfile profile;
    QString displayMode;
    // The sweeps averaged (0 or 1: off), as the setting stood when the sweep came.
    int averaging = 0;
    // The sweeps the line's average held with this one ("avg 3/8" while it fills; 0 when off).
    int averageFilled = 0;
    // The first sweep after a start or profile update: taken as it came whatever the display mode,
    // the line's average starting afresh with it.
    bool holdRestarted = false;
    PointList points;
    // The amplitudes the line showed after this sweep, one a point, where playback cannot make them:
    // the line's first sweeps after recording began in the middle of a hold or an average, whose
    // earlier sweeps are not in the recording. Empty otherwise.
    std::vector<float> shown;
};

// What a recording says of itself, once, before its sweeps. Never a credential.
struct RecordingSession {
    qint64 startMs = 0;
    QString host;
    QString clientVersion;
};
