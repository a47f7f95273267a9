/*
 * Collects header and body values as separate byte arrays and joins them into one big-endian
 * packet in finish(). Each part gets an Amf0Writer of its own, bound to that part's bytes, and one
 * writer is live at a time. finish() empties both lists, so the next add begins a new packet.
 */
#include "amf/PacketWriter.h"

namespace amf {

namespace {

void appendU16(QByteArray& out, quint16 v) {
    out.append(char(v >> 8));
    out.append(char(v));
}

void appendU32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void appendUtf(QByteArray& out, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    utf8.truncate(0xFFFF);
    appendU16(out, quint16(utf8.size()));
    out.append(utf8);
}

} // namespace

PacketWriter::PacketWriter(quint16 version, LengthStyle lengths) : version_(version), lengths_(lengths) {}

PacketWriter::~PacketWriter() = default;

Amf0Writer& PacketWriter::start(std::vector<Part>& list, Part part) {
    // The old writer must go before push_back, which can move the parts and with them the byte
    // array that writer was built on.
    current_.reset();
    list.push_back(std::move(part));
    // Bound to the element in the list, since the argument has been moved from.
    current_ = std::make_unique<Amf0Writer>(list.back().value);
    return *current_;
}

Amf0Writer& PacketWriter::addHeader(const QString& name, bool mustUnderstand) {
    return start(headers_, Part{name, QString(), mustUnderstand, QByteArray()});
}

Amf0Writer& PacketWriter::addBody(const QString& targetUri, const QString& responseUri) {
    return start(bodies_, Part{targetUri, responseUri, false, QByteArray()});
}

QByteArray PacketWriter::finish() {
    // Ends the last writer before its bytes are measured and copied.
    current_.reset();
    auto length = [this](const QByteArray& value) {
        switch (lengths_) {
        case LengthStyle::One:
            return quint32(1);
        case LengthStyle::ByteLength:
            return quint32(value.size());
        case LengthStyle::Unknown:
            break;
        }
        return quint32(0xFFFFFFFF);
    };
    QByteArray out;
    appendU16(out, version_);
    appendU16(out, quint16(headers_.size()));
    for (const Part& h : headers_) {
        appendUtf(out, h.first);
        out.append(char(h.mustUnderstand ? 1 : 0));
        appendU32(out, length(h.value));
        out.append(h.value);
    }
    appendU16(out, quint16(bodies_.size()));
    for (const Part& b : bodies_) {
        appendUtf(out, b.first);
        appendUtf(out, b.second);
        appendU32(out, length(b.value));
        out.append(b.value);
    }
    headers_.clear();
    bodies_.clear();
    return out;
}

} // namespace amf
