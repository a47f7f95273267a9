#pragma once

#include "amf/Traits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace amf {

class Value;
struct SmallAcknowledge;

// Writes AMF3 values, appending to a buffer. One writer is one reference scope: repeated strings
// (never the empty one), traits and, for write(Value), objects go as references, the way a Java
// server writes them.
//
// Containers are written by calls in wire order:
// - array: beginArray(n) then the n items; with an associative part beginMixedArray(n), then
//   writeMemberName() + value pairs, endAssociative(), then the n items;
// - object: beginObject(traits), the sealed values in traits order, for dynamic traits
//   writeMemberName() + value pairs, then endObject() (for every object, sealed or not);
// - beginArrayCollection() / beginObjectProxy(): followed by the one value they wrap.
class Amf3Writer {
public:
    explicit Amf3Writer(QByteArray& out);

    void writeUndefined();
    void writeNull();
    void writeBool(bool value);
    // 0x04 in -2^28 .. 2^28-1, a double outside.
    void writeInteger(qint64 value);
    // Always 0x05, as a Java server writes its Double and Long.
    void writeDouble(double value);
    // 0x04 when integral and in the integer range (and not -0), otherwise 0x05: how a Flex-style client
    // writes an ActionScript Number.
    void writeNumber(double value);
    void writeString(const QString& value);
    void writeDate(double msSinceEpoch);
    void writeDate(const QDateTime& value);
    void writeByteArray(QByteArrayView bytes);
    void writeXml(const QString& text);
    void writeXmlDocument(const QString& text);

    void beginArray(qsizetype denseCount);
    void beginMixedArray(qsizetype denseCount);
    void endAssociative();

    void beginObject(const Traits& traits);
    void writeMemberName(const QString& name);
    void endObject();

    void beginArrayCollection();
    void beginObjectProxy();
    void writeSmallAcknowledge(const SmallAcknowledge& message);

    // QVariant: invalid → undefined, nullptr → null, bool, integers (29-bit rule), double (writeNumber),
    // QString, QDateTime, QByteArray → byte array, QVariantList/QStringList → array, QVariantMap and
    // QVariantHash → anonymous dynamic object, amf::TypedObject → sealed typed object.
    // Anything else goes as null.
    void writeVariant(const QVariant& value);

    // Any decoded value, in AMF3 (AMF0 objects become anonymous dynamic objects). Repeated objects of
    // the value's document go as object references, so a decoded value writes back to its own bytes.
    // Containers deeper than 600 on one path (reachable only through references) go as null.
    void write(const Value& value);

    QByteArray& buffer() { return out_; }

private:
    struct SmallParts;

    void writeU29(quint32 value);
    void writeStringBody(const QString& value);
    void writeTraits(const Traits& traits);
    void beginExternal(const char* className);
    void writeSmallMessage(const SmallParts& parts);
    // Object-table bookkeeping for write(Value): true when `value` was written before (a reference
    // has been emitted); otherwise it takes the next object index.
    bool writeReferenceOrRegister(quint8 marker, const Value& value);
    void writeDocumentValue(const Value& value);
    void writeDocumentObject(const Value& value);

    QByteArray& out_;
    int depth_ = 0;
    QHash<QString, quint32> strings_;
    QHash<QString, quint32> traits_;
    Traits lastTraits_;
    quint32 lastTraitsIndex_ = ~0u;
    QHash<quint64, quint32> objects_;
    quint32 objectCount_ = 0;
    std::vector<bool> openDynamic_;
    const void* identityDocument_ = nullptr;
};

} // namespace amf
