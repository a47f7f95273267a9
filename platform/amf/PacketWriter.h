#pragma once

#include "amf/Amf0Writer.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace amf {

// What goes in the s32 length field before each header and body value. Readers ignore it.
enum class LengthStyle {
    Unknown,    // -1 (FF FF FF FF), as a Flex-style client writes
    One,        // 1, as the Java server writes
    ByteLength, // the value's byte length
};

// Builds an AMF0 packet. Each addHeader()/addBody() returns the writer for exactly one AMF0 value,
// with reference tables of its own; it stays valid until the next add or finish().
//
//     amf::PacketWriter packet;
//     amf::Amf0Writer& body = packet.addBody(u"null"_s, u"/1"_s);
//     body.beginStrictArray(1);
//     body.switchToAmf3().beginObject(traits); ...
//     QByteArray bytes = packet.finish();
class PacketWriter {
public:
    explicit PacketWriter(quint16 version = 3, LengthStyle lengths = LengthStyle::Unknown);
    ~PacketWriter();

    Amf0Writer& addHeader(const QString& name, bool mustUnderstand);
    Amf0Writer& addBody(const QString& targetUri, const QString& responseUri);
    QByteArray finish();

private:
    struct Part {
        QString first;
        QString second;
        bool mustUnderstand = false;
        QByteArray value;
    };
    Amf0Writer& start(std::vector<Part>& list, Part part);

    quint16 version_;
    LengthStyle lengths_;
    std::vector<Part> headers_;
    std::vector<Part> bodies_;
    std::unique_ptr<Amf0Writer> current_;
};

} // namespace amf
