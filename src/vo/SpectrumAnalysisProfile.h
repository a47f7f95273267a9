#pragma once

#include <QtGlobal>

// What the server is asked to measure. The bounds are clamped to the analyser's range at construction.
struct SpectrumAnalysisProfile {
    qint32 minimumFrequency = 0;
    qint32 maximumFrequency = 0;
    qint32 segmentFrequencySpan = 0;
    qint32 binsPerSegment = 0;

    SpectrumAnalysisProfile() = default;
    SpectrumAnalysisProfile(qint32 minimum, qint32 maximum, qint32 span, qint32 bins);

    bool operator==(const SpectrumAnalysisProfile&) const = default;
};
