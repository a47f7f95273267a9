/*
 * Builds AMF reply packets in memory, so that reply readers can be fed without a server. One form
 * is a full acknowledge whose body the caller writes, the other a small acknowledge carrying a
 * list of points. A packet can also be read back through the general decoder, which gives a point
 * list to compare with.
 */
#include "FetchReplies.h"

#include "amf/Decode.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"
#include "business/PointListReader.h"

namespace testsupport::fetchreplies {

// The order of the sealed names is the order in which their values must be written.
amf::Traits shape(const QString& className, const QStringList& sealed, bool dynamic) {
    amf::Traits t;
    t.className = className;
    t.sealedNames = sealed;
    t.dynamic = dynamic;
    return t;
}

QByteArray acknowledge(const Writer& body, const QString& target, const QString& gatewaySuffix) {
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    // An empty suffix leaves the header out altogether.
    if (!gatewaySuffix.isEmpty())
        packet.addHeader(QStringLiteral("AppendToGatewayUrl"), false).writeString(gatewaySuffix);
    amf::Amf3Writer& w = packet.addBody(target, QString()).switchToAmf3();
    // Sealed values travel without their names, so the writes below must keep exactly this order,
    // from timestamp to destination.
    w.beginObject(shape(QStringLiteral("flex.messaging.messages.AcknowledgeMessage"),
                        {"timestamp", "headers", "body", "correlationId", "messageId", "timeToLive",
                         "clientId", "destination"},
                        false));
    w.writeDouble(1798013483186.0);
    // The headers: an anonymous dynamic object, whose members do carry their names.
    w.beginObject(shape(QString(), {}, true));
    w.writeMemberName(QStringLiteral("DSId"));
    w.writeString(QStringLiteral("D65DAAA9-21D2-15C8-26D2-3CDC4B63C236"));
    w.endObject();
    // The callback must write exactly one value; none or two would shift every member after it.
    body(w);
    w.writeString(QStringLiteral("35DBF620-596B-4791-8BA9-DD563C8E03BC"));
    w.writeString(QStringLiteral("D65DAAA9-21D2-15C8-26D2-3CDC4B63C236"));
    w.writeDouble(0);
    w.writeString(QStringLiteral("D65DAAA9-20FE-A213-5088-00C7A91B5838"));
    w.writeNull();
    w.endObject();
    return packet.finish();
}

QByteArray smallSweepReply(const QList<double>& amplitudes, double firstFrequency) {
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    amf::Amf3Writer& w = packet.addBody(QStringLiteral("/6/onResult"), QString()).switchToAmf3();
    amf::SmallAcknowledge message;
    message.timestamp = 1798013483186.0;
    // Captures by copy, so the writer does not depend on the caller's list.
    message.body = [=](amf::Amf3Writer& b) {
        const amf::Traits point =
            shape(QStringLiteral("peer.SpectrumPoint"), {"amplitude", "alertLevel", "frequency"}, false);
        b.beginArray(amplitudes.size());
        for (int i = 0; i < amplitudes.size(); ++i) {
            b.beginObject(point);
            b.writeDouble(amplitudes[i]);
            b.writeString(QStringLiteral("OK"));
            // Frequencies rise by 1 per point: amplitudes {-50, -60} from 100 give -50 at 100 and
            // -60 at 101.
            b.writeDouble(firstFrequency + i);
            b.endObject();
        }
    };
    w.writeSmallAcknowledge(message);
    return packet.finish();
}

SharedPointList generalRead(const QByteArray& packet) {
    const auto decoded = amf::decodePacket(packet);
    // Null for a packet that does not decode or holds other than one body.
    if (!decoded || decoded->bodies.size() != 1)
        return nullptr;
    return PointListReader::read(decoded->bodies.front().value.member(u"body"));
}

} // namespace testsupport::fetchreplies
