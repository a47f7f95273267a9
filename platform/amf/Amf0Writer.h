#pragma once

#include "amf/Amf3Writer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace amf {

class Value;

// Writes AMF0 values, appending to a buffer; one writer is one reference scope, shared with the AMF3
// values after each switch. Objects, typed objects and ECMA arrays: begin…(), writeMemberName() +
// value pairs, endObject(). Strict arrays: beginStrictArray(n) then the n values.
class Amf0Writer {
public:
    explicit Amf0Writer(QByteArray& out);
    ~Amf0Writer();

    void writeNumber(double value);
    void writeBool(bool value);
    // 0x02, or 0x0C beyond 65535 UTF-8 bytes.
    void writeString(const QString& value);
    void writeNull();
    void writeUndefined();
    void writeDate(double msSinceEpoch);
    void writeXmlDocument(const QString& text);

    void beginObject();
    void beginTypedObject(const QString& className);
    void beginEcmaArray(quint32 countHint);
    void writeMemberName(const QString& name);
    void endObject();
    void beginStrictArray(quint32 count);

    // Writes the 0x11 marker; the next value goes through the returned writer.
    Amf3Writer& switchToAmf3();

    // A decoded value: its AMF0 form where AMF0 has one (references for repeated objects), otherwise
    // switched to AMF3. Containers deeper than 600 on one path go as null.
    void write(const Value& value);

    QByteArray& buffer() { return out_; }

private:
    void writeUtf(const QString& value);
    void writeDocumentValue(const Value& value);

    QByteArray& out_;
    int depth_ = 0;
    std::unique_ptr<Amf3Writer> amf3_;
    QHash<quint64, quint16> objects_;
    quint32 objectCount_ = 0;
    const void* identityDocument_ = nullptr;
};

} // namespace amf
