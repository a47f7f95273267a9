#include "remoting/ReplyPacket.h"

#include "amf/Decode.h"

namespace remoting {

amf::Result<ReplyPacket> ReplyPacket::decode(QByteArrayView bytes) {
    amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
    if (!packet.ok())
        return packet.error();
    ReplyPacket reply;
    reply.document = packet->document;
    reply.appendToGatewayUrl = packet->header(AppendToGatewayUrl).toString();
    for (const amf::PacketBody& body : packet->bodies)
        reply.bodies.push_back({body.targetUri, body.value});
    return reply;
}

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
