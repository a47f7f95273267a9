/*
 * Decodes a server's reply into bodies and finds the one that answers a given request. A check on
 * the raw bytes can tell a lone result apart without building any values.
 */
#include "remoting/ReplyPacket.h"

#include "amf/Decode.h"

#include <QtEndian>

namespace remoting {

amf::Result<ReplyPacket> ReplyPacket::decode(QByteArrayView bytes) {
    amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
    if (!packet.ok())
        return packet.error();
    ReplyPacket reply;
    // Held with the bodies because their values depend on the decoded document.
    reply.document = packet->document;
    reply.appendToGatewayUrl = packet->header(AppendToGatewayUrl).toString();
    for (const amf::PacketBody& body : packet->bodies)
        reply.bodies.push_back({body.targetUri, body.value});
    return reply;
}

bool ReplyPacket::isLoneResult(QByteArrayView bytes) {
    // Version, header count, body count, then the body's target as a UTF-8 string of 16-bit length.
    if (bytes.size() < 8)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const quint16 version = qFromBigEndian<quint16>(p);
    if ((version != 0 && version != 3) || qFromBigEndian<quint16>(p + 2) != 0 ||
        qFromBigEndian<quint16>(p + 4) != 1)
        return false;
    const qsizetype length = qFromBigEndian<quint16>(p + 6);
    // The target must fit in what follows the 8 fixed bytes: "/1/onResult" has length 11, so at
    // least 19 bytes are needed.
    if (bytes.size() - 8 < length)
        return false;
    return QByteArrayView(p + 8, length).endsWith("/onResult");
}

// The pointer leads into `bodies`, so it is valid only while this reply lives and the vector is
// unchanged.
const ReplyPacket::Body* ReplyPacket::answerTo(const QString& responseUri) const {
    const QString result = responseUri + QLatin1String("/onResult");
    const QString status = responseUri + QLatin1String("/onStatus");
    for (const Body& body : bodies) {
        if (body.targetUri == result || body.targetUri == status)
            return &body;
    }
    return bodies.size() == 1 ? &bodies.front() : nullptr;
}

} // namespace remoting
