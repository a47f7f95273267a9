/*
 * Encodes acknowledgements and errors one by one and joins them into a single reply packet. Each
 * add call writes its message at once, with a writer of its own, and appends the bytes to
 * m_bodies, so the packet keeps the order of the calls. finish() only wraps those bytes and
 * changes nothing in the composer.
 */
#include "ReplyComposer.h"

#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/PacketWriter.h"
#include "amf/SmallAcknowledge.h"
#include "remoting/AcknowledgeMessage.h"
#include "remoting/ReplyPacket.h"

namespace sim {

namespace {

// Headers as a Java map goes: a sealed anonymous object. Numbers as Java Doubles.
void writeHeaders(amf::Amf3Writer& writer, const QVariantMap& headers) {
    // The sealed names go out first and the values follow without names, so both must come in the
    // same order. keys() and the iteration below both run in the map's key order.
    amf::Traits traits;
    traits.sealedNames = headers.keys();
    writer.beginObject(traits);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it->typeId() == QMetaType::Double)
            writer.writeDouble(it->toDouble());
        else
            writer.writeVariant(*it);
    }
    writer.endObject();
}

} // namespace

void ReplyComposer::addAcknowledge(const QString& responseUri, const Acknowledge& ack, bool small) {
    Body body{responseUri + QStringLiteral("/onResult"), {}};
    amf::Amf3Writer writer(body.amf3);
    if (small) {
        amf::SmallAcknowledge message;
        message.body = ack.body;
        // The lambda holds ack by reference, so it must not run after this call has returned.
        if (!ack.headers.isEmpty())
            message.headers = [&ack](amf::Amf3Writer& w) { writeHeaders(w, ack.headers); };
        message.clientId = ack.clientId;
        message.messageId = ack.messageId;
        message.correlationId = ack.correlationId;
        message.timestamp = ack.timestamp;
        writer.writeSmallAcknowledge(message);
    } else {
        remoting::AcknowledgeMessage message;
        if (ack.body) {
            // The full form is rare (clients without a messaging version): the body goes through a
            // decoded value, which is what remoting::Payload carries.
            QByteArray bytes;
            // A separate buffer gives decodeAmf3() one complete value that starts with empty
            // reference tables.
            amf::Amf3Writer bodyWriter(bytes);
            ack.body(bodyWriter);
            amf::Result<amf::Decoded> decoded = amf::decodeAmf3(bytes);
            if (decoded.ok())
                message.body = remoting::Payload::fromDecoded(decoded->value(), decoded->document);
        }
        message.clientId = ack.clientId;
        message.messageId = ack.messageId;
        message.correlationId = ack.correlationId;
        message.headers = ack.headers;
        message.timestamp = ack.timestamp;
        message.write(writer);
    }
    // Moved only now because writer fills body.amf3 until the message is complete.
    m_bodies.push_back(std::move(body));
}

void ReplyComposer::addError(const QString& responseUri, const remoting::ErrorMessage& error) {
    Body body{responseUri + QStringLiteral("/onStatus"), {}};
    amf::Amf3Writer writer(body.amf3);
    error.write(writer);
    m_bodies.push_back(std::move(body));
}

QByteArray ReplyComposer::finish() const {
    amf::PacketWriter packet(3, amf::LengthStyle::One);
    if (!m_appendToGatewayUrl.isEmpty())
        packet.addHeader(QString::fromLatin1(remoting::ReplyPacket::AppendToGatewayUrl), true)
            .writeString(m_appendToGatewayUrl);
    for (const Body& body : m_bodies) {
        amf::Amf0Writer& value = packet.addBody(body.targetUri, QString());
        // The envelope is AMF0, so the switch must come before the ready AMF3 bytes are appended.
        value.switchToAmf3();
        value.buffer().append(body.amf3);
    }
    return packet.finish();
}

} // namespace sim
