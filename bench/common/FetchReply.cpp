/*
 * Generates the AMF bytes that the decode benchmarks read, from points computed by index so that
 * every run gets the same data. A full reply wraps the points in a message and packet, while the
 * bare form is just an array. Both go through pointTraits() and writePoint(), which must agree on
 * member order.
 */
#include "FetchReply.h"

#include "amf/PacketWriter.h"

namespace {

const QString alertLevels[3] = {QStringLiteral("OK"), QStringLiteral("WARNING"), QStringLiteral("CRITICAL")};

// Sealed values are written without names, so their order here must match sealedNames in
// pointTraits(). Dynamic members carry their names and are read by them.
void writePoint(amf::Amf3Writer& w, const amf::Traits& traits, const FrequencyLineChartPointVO& p) {
    w.beginObject(traits);
    if (traits.dynamic) {
        w.writeMemberName(QStringLiteral("frequency"));
        w.writeDouble(p.frequency);
        w.writeMemberName(QStringLiteral("amplitude"));
        w.writeDouble(p.amplitude);
        w.writeMemberName(QStringLiteral("alertLevel"));
        w.writeString(p.alertLevel);
    } else {
        w.writeDouble(p.amplitude);
        w.writeString(p.alertLevel);
        w.writeDouble(p.frequency);
    }
    w.endObject();
}

// The dynamic form has no sealed names at all. The two sealed forms differ only in the class name,
// which stays empty for anonymous objects.
amf::Traits pointTraits(PointForm form) {
    amf::Traits point;
    if (form == PointForm::DynamicAnonymous) {
        point.dynamic = true;
        return point;
    }
    if (form == PointForm::SealedTyped)
        point.className = QStringLiteral("peer.SpectrumPoint");
    point.sealedNames = {QStringLiteral("amplitude"), QStringLiteral("alertLevel"),
                         QStringLiteral("frequency")};
    return point;
}

} // namespace

// Point 7 has frequency 61.2; 7 * 7919 = 55433 leaves 433, so its amplitude is 43.3 - 50 = -6.7,
// and 7 / 7 = 1 picks WARNING. Amplitudes run from -50.0 to 49.9. The product must fit an int,
// which it does up to i = 271181.
FrequencyLineChartPointVO benchPoint(int i) {
    return FrequencyLineChartPointVO(57.0 + i * 0.6, double((i * 7919) % 1000) / 10.0 - 50.0,
                                     alertLevels[(i / 7) % 3]);
}

QByteArray fetchReply(int points, PointForm form) {
    PointList list;
    list.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i)
        list.push_back(benchPoint(i));
    return fetchReply(list, form);
}

QByteArray fetchReply(const PointList& points, PointForm form) {
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    amf::Amf3Writer& w = packet.addBody(QStringLiteral("/6/onResult"), QString()).switchToAmf3();

    amf::Traits ack;
    ack.className = QStringLiteral("flex.messaging.messages.AcknowledgeMessage");
    ack.sealedNames = {QStringLiteral("timestamp"), QStringLiteral("headers"),
                       QStringLiteral("body"),      QStringLiteral("correlationId"),
                       QStringLiteral("messageId"), QStringLiteral("timeToLive"),
                       QStringLiteral("clientId"),  QStringLiteral("destination")};
    const amf::Traits point = pointTraits(form);
    amf::Traits map;

    // The values from here to endObject() are the members of ack in the order of its sealedNames,
    // from timestamp to a null destination. Moving one means moving its name as well.
    w.beginObject(ack);
    w.writeDouble(1798013483186.0);
    w.beginObject(map);
    w.endObject();
    w.beginArrayCollection();
    // The length is written ahead of the elements, so exactly this many points must follow.
    w.beginArray(qsizetype(points.size()));
    for (const FrequencyLineChartPointVO& p : points)
        writePoint(w, point, p);
    w.writeString(QStringLiteral("35DBF620-596B-4791-8BA9-DD563C8E03BC"));
    w.writeString(QStringLiteral("D65DAAA9-21D2-15C8-26D2-3CDC4B63C236"));
    w.writeDouble(0);
    w.writeString(QStringLiteral("D65DAAA9-20FE-A213-5088-00C7A91B5838"));
    w.writeNull();
    w.endObject();
    return packet.finish();
}

QByteArray anonymousPoints(int points) {
    QByteArray out;
    amf::Amf3Writer w(out);
    const amf::Traits point = pointTraits(PointForm::DynamicAnonymous);
    w.beginArray(points);
    for (int i = 0; i < points; ++i)
        writePoint(w, point, benchPoint(i));
    return out;
}
