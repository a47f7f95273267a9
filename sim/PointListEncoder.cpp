/*
 * Writes a sweep as an AMF3 ArrayCollection, one typed object per point, straight into the
 * caller's writer.
 */
#include "PointListEncoder.h"

#include "amf/Amf3Writer.h"

namespace sim {

void PointListEncoder::write(amf::Amf3Writer& writer, const std::vector<SpectrumPoint>& points) {
    // Members in the order the server's reflection happens to give, not the order of the declaration.
    static const amf::Traits traits{
        QString::fromLatin1(ClassName),
        {QStringLiteral("amplitude"), QStringLiteral("alertLevel"), QStringLiteral("frequency")},
        false,
        false};
    // Indexed below by the enum's numeric value, so the order here has to match AlertLevel.
    static const QString levelTexts[] = {alertLevelText(AlertLevel::Ok), alertLevelText(AlertLevel::Warning),
                                         alertLevelText(AlertLevel::Alert)};
    writer.beginArrayCollection();
    writer.beginArray(qsizetype(points.size()));
    for (const SpectrumPoint& point : points) {
        writer.beginObject(traits);
        // Sealed members travel without names: these writes must keep the order listed in the
        // traits.
        writer.writeDouble(point.amplitude);
        writer.writeString(levelTexts[int(point.alertLevel)]);
        writer.writeDouble(point.frequency);
        writer.endObject();
    }
}

} // namespace sim
