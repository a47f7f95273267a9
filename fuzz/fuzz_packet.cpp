// Feeds arbitrary bytes to the packet reader (AMF0 packet, AMF3 values after switches), then walks,
// renders and re-encodes whatever decoded: a decoded value must always write back to bytes that
// decode again. Rendering is the linear one tools use (shared values once): the expanded rendering
// of a reference graph grows with its paths, not its bytes, and would spend the fuzzer's time there.
#include "amf/Decode.h"
#include "amf/Json.h"
#include "amf/MemberLookup.h"
#include "amf/MemberSet.h"
#include "amf/PacketWriter.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Visits at most `budget` values, at most 600 deep: references make a decoded value a graph,
// possibly cyclic.
void walk(const amf::Value& value, int& budget, int depth = 0) {
    if (--budget < 0 || depth > 600)
        return;
    static const amf::MemberLookup body(QStringLiteral("body"));
    static const amf::MemberSet point({QStringLiteral("frequency"), QStringLiteral("alertLevel")});
    (void)body(value).toString();
    const amf::MemberSet::Row row = point.row(value);
    (void)row[0].toDouble();
    (void)row[1].toString();
    const amf::Value inner = value.unwrapped();
    for (qsizetype i = 0; i < inner.size() && budget > 0; ++i)
        walk(inner.at(i), budget, depth + 1);
    for (qsizetype i = 0; i < inner.memberCount() && budget > 0; ++i) {
        (void)inner.memberName(i);
        walk(inner.memberValue(i), budget, depth + 1);
    }
}

void mustHold(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto packet = amf::decodePacket(bytes);
    if (!packet.ok()) {
        mustHold(packet.error().offset >= 0 && packet.error().offset <= qint64(size));
        mustHold(!packet.error().message.isEmpty());
    } else {
        {
            // Counted, not stored: the output must stay linear in the input. Past the budget only the
            // value being written (one string at most, escaped) and closing brackets may follow.
            const qint64 budget = qint64(64) * qint64(size) + 4096;
            amf::JsonWriter json(nullptr, false, budget);
            json.write(packet.value());
            json.finish();
            mustHold(json.truncated() || json.bytesWritten() <= budget + 6 * qint64(size) + 8192);
        }
        amf::PacketWriter writer(packet->version);
        for (const amf::PacketHeader& h : packet->headers) {
            int budget = 20000;
            walk(h.value, budget);
            (void)h.value.toVariant(20000);
            writer.addHeader(h.name, h.mustUnderstand).write(h.value);
        }
        for (const amf::PacketBody& b : packet->bodies) {
            int budget = 20000;
            walk(b.value, budget);
            (void)b.value.toVariant(20000);
            writer.addBody(b.targetUri, b.responseUri).write(b.value);
        }
        // Writers stop 600 containers deep on a path; references can make paths that long out of
        // shallow bytes, so the second reading allows the writers' depth.
        amf::Limits writersDepth;
        writersDepth.maxObjectDepth = 1300;
        writersDepth.maxCollectionDepth = 1300;
        const auto again = amf::decodePacket(writer.finish(), writersDepth);
        mustHold(again.ok());
        mustHold(again->headers.size() == packet->headers.size());
        mustHold(again->bodies.size() == packet->bodies.size());
    }
    // The same bytes as bare value streams reach the value readers without the envelope.
    (void)amf::decodeAmf3(bytes);
    (void)amf::decodeAmf0(bytes);
    return 0;
}
