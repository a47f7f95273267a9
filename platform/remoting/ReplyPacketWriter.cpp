/*
 * Collects result and status bodies, then serialises them into one reply packet in the order they
 * were added.
 */
#include "remoting/ReplyPacketWriter.h"

#include "amf/PacketWriter.h"
#include "remoting/ReplyPacket.h"

namespace remoting {

// Stores a clone, so the caller may change or drop its message before finish() runs.
void ReplyPacketWriter::addResult(const QString& responseUri, const AcknowledgeMessage& message) {
    m_bodies.push_back({responseUri + QLatin1String("/onResult"), message.clone()});
}

void ReplyPacketWriter::addStatus(const QString& responseUri, const ErrorMessage& message) {
    m_bodies.push_back({responseUri + QLatin1String("/onStatus"), message.clone()});
}

QByteArray ReplyPacketWriter::finish() const {
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    if (!m_appendToGatewayUrl.isEmpty())
        packet.addHeader(QString::fromLatin1(ReplyPacket::AppendToGatewayUrl), true)
            .writeString(m_appendToGatewayUrl);
    // Each body opens in AMF0 and must switch to AMF3 before its message is written.
    for (const Body& body : m_bodies)
        body.message->write(packet.addBody(body.targetUri, QString()).switchToAmf3());
    return packet.finish();
}

} // namespace remoting
