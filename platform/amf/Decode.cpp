/*
 * Turns AMF bytes into a packet or a list of values by running a Reader over them, with a new
 * Document behind each call. On failure the reader's error is returned and the document is
 * dropped. On success the result takes shared ownership of it.
 */
#include "amf/Decode.h"

#include "amf/Reader.h"

namespace amf {

Result<Packet> decodePacket(QByteArrayView bytes, const Limits& limits) {
    auto document = std::make_shared<Document>();
    Reader reader(bytes, limits, *document);
    Packet packet;
    if (!reader.readPacket(packet))
        return reader.error();
    // Moves only the shared pointer, so the Document that the reader filled stays at its address.
    packet.document = std::move(document);
    packet.length = reader.position();
    return packet;
}

Result<Decoded> decodeAmf3(QByteArrayView bytes, const Limits& limits) {
    auto document = std::make_shared<Document>();
    Reader reader(bytes, limits, *document);
    Decoded decoded;
    if (!reader.readAmf3Values(decoded.values))
        return reader.error();
    decoded.document = std::move(document);
    return decoded;
}

Result<Decoded> decodeAmf0(QByteArrayView bytes, const Limits& limits) {
    auto document = std::make_shared<Document>();
    Reader reader(bytes, limits, *document);
    Decoded decoded;
    if (!reader.readAmf0Values(decoded.values))
        return reader.error();
    decoded.document = std::move(document);
    return decoded;
}

// The first match wins, comparison is case-sensitive, and a default Value means none matched.
Value Packet::header(QAnyStringView name) const {
    for (const PacketHeader& h : headers)
        if (QAnyStringView::compare(name, h.name) == 0)
            return h.value;
    return Value();
}

} // namespace amf
