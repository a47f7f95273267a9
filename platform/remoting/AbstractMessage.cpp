/*
 * Holds what remoting messages have in common: writing the shared members as a sealed AMF3 object,
 * reading them back from a decoded value, and handling ids. Subclasses supply the class name and
 * any extra members, which follow the shared ones.
 */
#include "remoting/AbstractMessage.h"

#include "amf/Amf3Writer.h"
#include "amf/Value.h"

#include <QUuid>

namespace remoting {

void AbstractMessage::write(amf::Amf3Writer& writer) const {
    amf::Traits traits;
    traits.className = className();
    // Sealed values carry no names on the wire, so the writes below must follow this order
    // exactly, and writeExtraMembers() must match extraMemberNames() in count and order.
    traits.sealedNames =
        QStringList{QStringLiteral("body"),      QStringLiteral("clientId"),  QStringLiteral("destination"),
                    QStringLiteral("headers"),   QStringLiteral("messageId"), QStringLiteral("timestamp"),
                    QStringLiteral("timeToLive")} +
        extraMemberNames();
    writer.beginObject(traits);
    body.write(writer);
    writeString(writer, clientId);
    writeString(writer, destination);
    writer.writeVariant(headers);
    writeString(writer, messageId);
    writer.writeNumber(timestamp);
    writer.writeNumber(timeToLive);
    writeExtraMembers(writer);
    writer.endObject();
}

QString AbstractMessage::createMessageId() {
    // Uppercase without braces, the same form idOrString() gives 16-byte ids, so the two can be
    // compared as text.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Absent members read as undefined and fall back to null strings, zero times and empty headers, so
// a message carrying only some fields can be read too.
void AbstractMessage::readBase(const amf::Value& value,
                               const std::shared_ptr<const amf::Document>& document) {
    body = Payload::fromDecoded(value.member(u"body"), document);
    clientId = idOrString(value.member(u"clientId"));
    destination = value.member(u"destination").toString();
    const amf::Value headerObject = value.member(u"headers");
    headers = headerObject.isObject() ? headerObject.toVariant().toMap() : QVariantMap();
    // toVariant() adds this entry for typed objects; left in, it would be sent as a header when
    // the message is written.
    headers.remove(QStringLiteral("__class__"));
    messageId = idOrString(value.member(u"messageId"));
    timestamp = value.member(u"timestamp").toDouble();
    timeToLive = value.member(u"timeToLive").toDouble();
}

QString AbstractMessage::idOrString(const amf::Value& value) {
    if (value.isByteArray()) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() == 16)
            return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
        return QString::fromLatin1(bytes.toHex().toUpper());
    }
    return value.toString();
}

// Keeps a null string apart from an empty one: null goes out as AMF null, "" as an empty string.
void AbstractMessage::writeString(amf::Amf3Writer& writer, const QString& value) {
    if (value.isNull())
        writer.writeNull();
    else
        writer.writeString(value);
}

bool AbstractMessage::hasClass(const amf::Value& value, std::initializer_list<const char*> names) {
    if (!value.isObject())
        return false;
    const QString name = value.className();
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace remoting
