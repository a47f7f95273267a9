#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace amf {
class Value;
}

namespace sim {

struct ProfileReading;

// What a monitor measures: segments from minimumFrequency in steps of segmentFrequencySpan up to
// maximumFrequency (the last one stops at the maximum when the span does not divide the range),
// binsPerSegment points each. Frequencies in MHz.
struct AnalysisProfile {
    // Bounds that keep one sweep's reply a few megabytes at most.
    static constexpr int MaxFrequency = 3000;
    static constexpr int MaxBinsPerSegment = 10000;
    static constexpr qsizetype MaxPoints = 200000;

    int minimumFrequency = 0;
    int maximumFrequency = 0;
    int segmentFrequencySpan = 0;
    int binsPerSegment = 0;

    // Any object: sealed, dynamic or typed; integers or finite doubles (cut towards zero).
    static ProfileReading read(const amf::Value& value);

    // Empty when the profile can be measured, else why not.
    QString problem() const;

    int segmentCount() const;
    qsizetype pointCount() const { return qsizetype(segmentCount()) * binsPerSegment; }
    // Frequency of point i (0 <= i < pointCount()), ascending.
    double frequencyAt(qsizetype index) const;

    QString toString() const;
    friend bool operator==(const AnalysisProfile&, const AnalysisProfile&) = default;
};

// How reading a profile argument went: a value that is no object at all cannot be passed to the
// operation (a processing fault); an object with missing or unusable fields is an invalid profile.
struct ProfileReading {
    std::optional<AnalysisProfile> profile;
    bool notAnObject = false;
    QString problem;
};

} // namespace sim
