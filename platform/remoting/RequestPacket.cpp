/*
 * Writes one message as a request packet and reads request packets back, undoing on decode the
 * array that encode wraps around the message.
 */
#include "remoting/RequestPacket.h"

#include "amf/Decode.h"
#include "amf/PacketWriter.h"
#include "remoting/AbstractMessage.h"

namespace remoting {

QByteArray RequestPacket::encode(const AbstractMessage& message, const QString& responseUri) {
    amf::PacketWriter packet(3, amf::LengthStyle::Unknown);
    amf::Amf0Writer& body = packet.addBody(QStringLiteral("null"), responseUri);
    // The array has to be opened before the switch: the wrapper is AMF0, the message inside it
    // AMF3.
    body.beginStrictArray(1);
    message.write(body.switchToAmf3());
    return packet.finish();
}

amf::Result<RequestPacket> RequestPacket::decode(QByteArrayView bytes) {
    amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
    if (!packet.ok())
        return packet.error();
    RequestPacket request;
    request.document = packet->document;
    for (const amf::PacketBody& body : packet->bodies) {
        // An empty array, or one of two elements, is passed on as the array itself.
        const amf::Value message =
            body.value.isArray() && body.value.size() == 1 ? body.value.at(0) : body.value;
        request.bodies.push_back({body.targetUri, body.responseUri, message});
    }
    return request;
}

} // namespace remoting
