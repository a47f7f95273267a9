#pragma once

#include "vo/FrequencyLineChartPointVO.h"
#include "vo/SpectrumAnalysisProfile.h"

#include <QString>
#include <QtGlobal>

// One sweep of one line as it arrived: what a recording keeps of it.
struct RecordedSweep {
    qint64 arrivalMs = 0; // milliseconds since 1970-01-01 UTC
    int line = 0;         // 0 is line A, 1 is line B
    QString modem;
    SpectrumAnalysisProfile profile;
    QString displayMode;
    PointList points;
};

// What a recording says of itself, once, before its sweeps. Never a credential.
struct RecordingSession {
    qint64 startMs = 0;
    QString host;
    QString clientVersion;
};
