/*
 * Reads a sweep profile from an AMF object, checks it against the limits and works out where its
 * points lie. read() fills in the fields and lets problem() decide whether the profile is handed
 * out; problem() in turn relies on segmentCount() through pointCount(). frequencyAt() divides by
 * binsPerSegment, so it needs a profile that problem() accepts.
 */
#include "AnalysisProfile.h"

#include "amf/Value.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {

std::optional<int> readInt(const amf::Value& value) {
    if (value.type() == amf::Type::Integer)
        return int(value.toInteger());
    if (value.type() != amf::Type::Double)
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. A value of -2.7 passes and becomes -2.
    if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(std::trunc(number));
}

} // namespace

ProfileReading AnalysisProfile::read(const amf::Value& value) {
    ProfileReading reading;
    if (!value.isObject()) {
        reading.notAnObject = true;
        reading.problem = QStringLiteral("the profile is not an object");
        return reading;
    }
    AnalysisProfile profile;
    const std::pair<const char16_t*, int*> fields[] = {
        {u"minimumFrequency", &profile.minimumFrequency},
        {u"maximumFrequency", &profile.maximumFrequency},
        {u"segmentFrequencySpan", &profile.segmentFrequencySpan},
        {u"binsPerSegment", &profile.binsPerSegment},
    };
    // Stops at the first bad field, so the problem names that one alone and reading.profile stays
    // empty.
    for (const auto& [name, target] : fields) {
        const std::optional<int> number = readInt(value.member(name));
        if (!number) {
            reading.problem = QStringLiteral("%1 is missing or not a number").arg(QStringView(name));
            return reading;
        }
        *target = *number;
    }
    reading.problem = profile.problem();
    if (reading.problem.isEmpty())
        reading.profile = profile;
    return reading;
}

QString AnalysisProfile::problem() const {
    if (minimumFrequency < 0 || maximumFrequency > MaxFrequency)
        return QStringLiteral("frequencies must lie within 0 to %1 MHz").arg(MaxFrequency);
    if (minimumFrequency >= maximumFrequency)
        return QStringLiteral("minimumFrequency must be below maximumFrequency");
    if (segmentFrequencySpan < 1)
        return QStringLiteral("segmentFrequencySpan must be at least 1 MHz");
    if (binsPerSegment < 1 || binsPerSegment > MaxBinsPerSegment)
        return QStringLiteral("binsPerSegment must lie within 1 to %1").arg(MaxBinsPerSegment);
    // The single limits can all hold while the product is too large: 0 to 3000 MHz with span 1 and
    // 100 bins makes 300000 points.
    if (pointCount() > MaxPoints)
        return QStringLiteral("the sweep would have %1 points, more than %2")
            .arg(pointCount())
            .arg(MaxPoints);
    return {};
}

int AnalysisProfile::segmentCount() const {
    if (segmentFrequencySpan < 1 || maximumFrequency <= minimumFrequency)
        return 0;
    const int range = maximumFrequency - minimumFrequency;
    // Rounds up so that a partial last segment counts: range 100 with span 30 gives 129 / 30 = 4.
    return (range + segmentFrequencySpan - 1) / segmentFrequencySpan;
}

double AnalysisProfile::frequencyAt(qsizetype index) const {
    const int segment = int(index / binsPerSegment);
    const int bin = int(index % binsPerSegment);
    const int start = minimumFrequency + segment * segmentFrequencySpan;
    // The last segment may be narrower. For 2400 to 2500 MHz, span 30 and 5 bins, index 17 is
    // segment 3, bin 2: start 2490, width 10, result 2494.
    const int width = std::min(segmentFrequencySpan, maximumFrequency - start);
    return start + double(bin) * width / binsPerSegment;
}

QString AnalysisProfile::toString() const {
    return QStringLiteral("%1-%2 MHz, span %3, %4 bins")
        .arg(minimumFrequency)
        .arg(maximumFrequency)
        .arg(segmentFrequencySpan)
        .arg(binsPerSegment);
}

} // namespace sim
