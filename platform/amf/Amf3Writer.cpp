/*
 * Encodes AMF3 values as marker bytes followed by bodies, appended to one buffer, from direct
 * calls, QVariants or decoded Value trees. Three tables run through the whole writer: strings,
 * traits and object numbers, each counted in write order because a reference on the wire is just a
 * position in that order. Anything that goes out as an object must therefore raise objectCount_
 * once, even where no reference to it is ever made. The variant path builds on the public begin
 * and end calls, while the document path also looks up repeated objects and closes its objects
 * itself.
 */
#include "amf/Amf3Writer.h"

#include "amf/ClassNames.h"
#include "amf/Markers.h"
#include "amf/SmallAcknowledge.h"
#include "amf/TypedObject.h"
#include "amf/Uuid.h"
#include "amf/Value.h"
#include "amf/WriterBytes.h"

#include <cmath>
#include <functional>

namespace amf {

using namespace writer;

namespace {

// The limits are -268435456 and 268435455, the range a signed number has in the 29 bits that a U29
// carries.
constexpr qint64 IntegerMin = -(qint64(1) << 28);
constexpr qint64 IntegerMax = (qint64(1) << 28) - 1;

// Identity of an object-table value within its document: containers by address, the others by kind
// and index (addresses are 8-byte aligned, so the low bits tell the two apart).
quint64 identityOf(Type type, quint64 payload) {
    // Index 5 gives 41 for a date, 42 for a byte array and 43 for either XML kind, while a
    // container's address stays a multiple of 8. Without the tags, a date and a byte array with
    // the same index would be taken for one object.
    switch (type) {
    case Type::Date:
        return (payload << 3) | 1;
    case Type::ByteArray:
        return (payload << 3) | 2;
    case Type::Xml:
    case Type::XmlDocument:
        return (payload << 3) | 3;
    default:
        return payload;
    }
}

} // namespace

// Collects a small message before any of it is written, because the flag bytes that tell which
// fields follow come first. An unset function or an empty byte array means the field is left out.
// The code filling it sets at most one of the two forms of an id.
struct Amf3Writer::SmallParts {
    const char* className = classnames::SmallAcknowledge;
    std::function<void()> body, clientId, destination, headers, messageId, timestamp, timeToLive,
        correlationId, operation;
    QByteArray clientIdBytes, messageIdBytes, correlationIdBytes;
};

Amf3Writer::Amf3Writer(QByteArray& out) : out_(out) {}

void Amf3Writer::writeU29(quint32 v) {
    // Drops the bits above the 29 that can be encoded, so the branches below need no further range
    // check.
    v &= U29Max;
    if (v < 0x80) {
        out_.append(char(v));
    } else if (v < 0x4000) {
        // The high seven bits go first, with the continuation flag set: 300 is 2 * 128 + 44, so it
        // becomes 0x82 0x2C.
        const char b[2] = {char(U29More | (v >> 7)), char(v & U29Bits)};
        out_.append(b, 2);
    } else if (v < 0x200000) {
        const char b[3] = {char(U29More | (v >> 14)), char(U29More | ((v >> 7) & U29Bits)),
                           char(v & U29Bits)};
        out_.append(b, 3);
    } else {
        // The fourth byte has no continuation flag and carries a full eight bits, giving 7 + 7 + 7
        // + 8 = 29. That is why the shifts here are 22, 15 and 8 and not multiples of seven.
        const char b[4] = {char(U29More | (v >> 22)), char(U29More | ((v >> 15) & U29Bits)),
                           char(U29More | ((v >> 8) & U29Bits)), char(v & 0xFF)};
        out_.append(b, 4);
    }
}

void Amf3Writer::writeUndefined() {
    out_.append(char(M3Undefined));
}
void Amf3Writer::writeNull() {
    out_.append(char(M3Null));
}
void Amf3Writer::writeBool(bool value) {
    out_.append(char(value ? M3True : M3False));
}

void Amf3Writer::writeInteger(qint64 value) {
    if (value < IntegerMin || value > IntegerMax) {
        writeDouble(double(value));
        return;
    }
    out_.append(char(M3Integer));
    // The mask keeps the low 29 bits of the two's complement form, so -1 becomes 0x1FFFFFFF and
    // goes out as four 0xFF bytes.
    writeU29(quint32(value) & U29Max);
}

void Amf3Writer::writeDouble(double value) {
    out_.append(char(M3Double));
    appendDouble(out_, value);
}

void Amf3Writer::writeNumber(double value) {
    // NaN and the infinities fail the range comparisons and fall through to the double form.
    // Negative zero compares equal to 0, so it needs the sign test, as an integer would lose its
    // sign.
    if (value >= double(IntegerMin) && value <= double(IntegerMax) && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value)))
        writeInteger(qint64(value));
    else
        writeDouble(value);
}

void Amf3Writer::writeStringBody(const QString& value) {
    // The empty string has a fixed one-byte form and takes no table slot. Storing it would shift
    // the index of each string added later.
    if (value.isEmpty()) {
        out_.append(char(Amf3EmptyString));
        return;
    }
    const auto found = strings_.constFind(value);
    if (found != strings_.constEnd()) {
        // A clear low bit marks a reference, with the index above it: string 3 is written as 6.
        writeU29(*found << 1);
        return;
    }
    // The size before insertion is the new string's index, which matches the order in which a
    // reader meets the inline strings.
    strings_.insert(value, quint32(strings_.size()));
    const QByteArray utf8 = value.toUtf8();
    // A set low bit marks inline data, with the length in UTF-8 bytes and not in QString units.
    // "abc" gives 3 * 2 + 1 = 7.
    writeU29((quint32(utf8.size()) << 1) | 1);
    out_.append(utf8);
}

void Amf3Writer::writeString(const QString& value) {
    out_.append(char(M3String));
    writeStringBody(value);
}

void Amf3Writer::writeDate(double msSinceEpoch) {
    out_.append(char(M3Date));
    // The date is not remembered for later references here, yet it still takes a number, since a
    // reader counts each inline date among its objects. Skipping this would make later references
    // point at the wrong object.
    ++objectCount_;
    // A date has no length, so only the low bit that marks it as inline is set.
    writeU29(1);
    appendDouble(out_, msSinceEpoch);
}

void Amf3Writer::writeDate(const QDateTime& value) {
    writeDate(double(value.toMSecsSinceEpoch()));
}

void Amf3Writer::writeByteArray(QByteArrayView bytes) {
    out_.append(char(M3ByteArray));
    ++objectCount_;
    writeU29((quint32(bytes.size()) << 1) | 1);
    out_.append(bytes.data(), bytes.size());
}

void Amf3Writer::writeXml(const QString& text) {
    out_.append(char(M3Xml));
    ++objectCount_;
    // XML text is encoded directly and not through writeStringBody(), so it neither uses nor fills
    // the string table. It takes an object number instead.
    const QByteArray utf8 = text.toUtf8();
    writeU29((quint32(utf8.size()) << 1) | 1);
    out_.append(utf8);
}

void Amf3Writer::writeXmlDocument(const QString& text) {
    out_.append(char(M3XmlDocument));
    ++objectCount_;
    const QByteArray utf8 = text.toUtf8();
    writeU29((quint32(utf8.size()) << 1) | 1);
    out_.append(utf8);
}

void Amf3Writer::beginArray(qsizetype denseCount) {
    // A plain array is a mixed one whose associative part is closed at once. For three items the
    // body starts with 7, then the empty string, and the items follow.
    beginMixedArray(denseCount);
    endAssociative();
}

void Amf3Writer::beginMixedArray(qsizetype denseCount) {
    out_.append(char(M3Array));
    ++objectCount_;
    writeU29((quint32(denseCount) << 1) | 1);
}

void Amf3Writer::endAssociative() {
    // The empty string stands where the next name would be and so ends the name and value pairs.
    // It is needed even when there were none.
    out_.append(char(Amf3EmptyString));
}

void Amf3Writer::writeTraits(const Traits& traits) {
    // Shortcut for runs of objects of one class, which avoids building the key. The ~0u test
    // matters on the first call, when lastTraits_ is still default-built and could equal the
    // argument without having an index.
    if (lastTraitsIndex_ != ~0u && traits == lastTraits_) {
        writeU29((lastTraitsIndex_ << 2) | 1);
        return;
    }
    // The key holds all that the wire form depends on: class name, kind, and sealed names in
    // order, each after a NUL. Sealed names of externalizable traits are left out because they are
    // never written. The same names in another order make different traits, since values are
    // matched by position.
    QString key = traits.className;
    key += QChar(traits.externalizable ? u'e' : traits.dynamic ? u'd' : u's');
    if (!traits.externalizable)
        for (const QString& name : traits.sealedNames)
            key += QChar(0) + name;
    const auto found = traits_.constFind(key);
    lastTraits_ = traits;
    if (found != traits_.constEnd()) {
        lastTraitsIndex_ = *found;
        // The low bits 01 mean an inline object with referenced traits, so traits number 3 gives 3
        // * 4 + 1 = 13.
        writeU29((*found << 2) | 1);
        return;
    }
    lastTraitsIndex_ = quint32(traits_.size());
    traits_.insert(key, lastTraitsIndex_);
    const quint32 sealed = traits.externalizable ? 0 : quint32(traits.sealedNames.size());
    // The low bits 11 mean that object and traits are both inline, 4 marks externalizable, 8
    // dynamic, and the sealed count starts at bit 4. Two sealed names on dynamic traits give 32 +
    // 8 + 3 = 43, and externalizable traits always give 7.
    writeU29((sealed << 4) | (traits.dynamic && !traits.externalizable ? 8 : 0) |
             (traits.externalizable ? 4 : 0) | 3);
    // Class and member names go through the string table, so a name already sent as an ordinary
    // string becomes a reference here.
    writeStringBody(traits.className);
    if (!traits.externalizable)
        for (const QString& name : traits.sealedNames)
            writeStringBody(name);
}

void Amf3Writer::beginObject(const Traits& traits) {
    out_.append(char(M3Object));
    ++objectCount_;
    writeTraits(traits);
    // Remembers for the matching endObject() whether a terminator is due. A stack is needed
    // because member values may open objects of their own.
    openDynamic_.push_back(traits.dynamic && !traits.externalizable);
}

void Amf3Writer::writeMemberName(const QString& name) {
    // An empty name would come out as the very byte that ends the dynamic part, and a reader would
    // stop taking members there.
    Q_ASSERT_X(!name.isEmpty(), "Amf3Writer", "a member name cannot be empty");
    writeStringBody(name);
}

void Amf3Writer::endObject() {
    Q_ASSERT(!openDynamic_.empty());
    if (openDynamic_.empty())
        return;
    // Only dynamic objects end with the empty name. A sealed object ends after its last sealed
    // value, so an extra byte would be read as the start of the next value.
    if (openDynamic_.back())
        out_.append(char(Amf3EmptyString));
    openDynamic_.pop_back();
}

// Pushes nothing onto openDynamic_, so no endObject() belongs to it. The class's own body must
// follow directly.
void Amf3Writer::beginExternal(const char* className) {
    out_.append(char(M3Object));
    ++objectCount_;
    Traits traits;
    traits.className = QString::fromLatin1(className);
    traits.externalizable = true;
    writeTraits(traits);
}

void Amf3Writer::beginArrayCollection() {
    beginExternal(classnames::ArrayCollection);
}
void Amf3Writer::beginObjectProxy() {
    beginExternal(classnames::ObjectProxy);
}

void Amf3Writer::writeSmallMessage(const SmallParts& parts) {
    beginExternal(parts.className);
    quint8 first = 0;
    // The array order fixes both the flag bit and the write order of each field. Body and
    // timestamp together give 1 + 32 = 33, and the body is written first.
    const std::function<void()>* const base[7] = {&parts.body,      &parts.clientId,  &parts.destination,
                                                  &parts.headers,   &parts.messageId, &parts.timestamp,
                                                  &parts.timeToLive};
    for (int bit = 0; bit < 7; ++bit)
        if (*base[bit])
            first |= quint8(1 << bit);
    quint8 second = 0;
    if (!parts.clientIdBytes.isEmpty())
        second |= 1 << 0; // the client id as 16 bytes
    if (!parts.messageIdBytes.isEmpty())
        second |= 1 << 1; // the message id as 16 bytes
    // The second flag byte is sent only when an id goes as bytes, and the more-flags bit in the
    // first byte announces it. With a body and both ids as bytes, the flags are 1 plus that bit,
    // then 3.
    out_.append(char(second ? (first | SmallMessageMoreFlags) : first));
    if (second)
        out_.append(char(second));
    for (int bit = 0; bit < 7; ++bit)
        if (*base[bit])
            (*base[bit])();
    // These follow all the fields of the first flag byte, in the order of their own bits.
    if (!parts.clientIdBytes.isEmpty())
        writeByteArray(parts.clientIdBytes);
    if (!parts.messageIdBytes.isEmpty())
        writeByteArray(parts.messageIdBytes);

    // The correlation id belongs to a flag group of its own, whose byte is written even when it is
    // 0.
    const quint8 async =
        (parts.correlationId ? 1 << 0 : 0) | (parts.correlationIdBytes.isEmpty() ? 0 : 1 << 1);
    out_.append(char(async));
    if (parts.correlationId)
        parts.correlationId();
    if (!parts.correlationIdBytes.isEmpty())
        writeByteArray(parts.correlationIdBytes);

    // The async form ends here. The command and acknowledge forms add one more flag byte, which is
    // 0 for an acknowledge message or a command without an operation.
    if (std::strcmp(parts.className, classnames::SmallAsync) == 0)
        return;
    if (std::strcmp(parts.className, classnames::SmallCommand) == 0 && parts.operation) {
        out_.append(char(SmallMessageOperationFlag));
        parts.operation();
        return;
    }
    out_.append(char(0));
}

void Amf3Writer::writeSmallAcknowledge(const SmallAcknowledge& message) {
    SmallParts parts;
    // A null id is left out. One that uuidBytes() turns into bytes goes in the compact form, and
    // an empty result keeps the text as a string.
    auto id = [this](const QString& text, std::function<void()>& asString, QByteArray& asBytes) {
        if (text.isNull())
            return;
        asBytes = detail::uuidBytes(text);
        if (asBytes.isEmpty())
            asString = [this, text] { writeString(text); };
    };
    // The lambdas hold message by reference, which works because writeSmallMessage() runs them
    // before this method returns.
    if (message.body)
        parts.body = [this, &message] { message.body(*this); };
    if (message.headers)
        parts.headers = [this, &message] { message.headers(*this); };
    id(message.clientId, parts.clientId, parts.clientIdBytes);
    id(message.messageId, parts.messageId, parts.messageIdBytes);
    id(message.correlationId, parts.correlationId, parts.correlationIdBytes);
    if (!message.destination.isNull())
        parts.destination = [this, &message] { writeString(message.destination); };
    if (message.timestamp != 0)
        parts.timestamp = [this, &message] { writeDouble(message.timestamp); };
    if (message.timeToLive != 0)
        parts.timeToLive = [this, &message] { writeDouble(message.timeToLive); };
    writeSmallMessage(parts);
}

void Amf3Writer::writeVariant(const QVariant& value) {
    if (!value.isValid()) {
        writeUndefined();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        writeNull();
        return;
    case QMetaType::Bool:
        writeBool(value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        writeInteger(value.toLongLong());
        return;
    // Unsigned 64-bit types stay apart from the signed cases because a value above 2^63 - 1 would
    // turn negative as a qint64. The comparison is made while the value is still unsigned.
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(IntegerMax))
            writeDouble(double(u));
        else
            writeInteger(qint64(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        writeNumber(value.toDouble());
        return;
    case QMetaType::QString:
        writeString(value.toString());
        return;
    case QMetaType::QByteArray:
        writeByteArray(value.toByteArray());
        return;
    case QMetaType::QDateTime:
        writeDate(value.toDateTime());
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        beginArray(list.size());
        for (const QVariant& item : list)
            writeVariant(item);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        Traits anonymous;
        anonymous.dynamic = true;
        beginObject(anonymous);
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // An entry with an empty key is dropped together with its value, because its name
                // would end the object early.
                if (it.key().isEmpty())
                    continue;
                writeMemberName(it.key());
                writeVariant(it.value());
            }
        } else {
            const QVariantHash hash = value.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
                if (it.key().isEmpty())
                    continue;
                writeMemberName(it.key());
                writeVariant(it.value());
            }
        }
        endObject();
        return;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<TypedObject>()) {
        const TypedObject object = value.value<TypedObject>();
        Traits traits;
        traits.className = object.className;
        // Member names become the sealed names, so the values below must be written in the same
        // member order. Objects of one class with the same names then share one traits entry.
        for (const auto& member : object.members)
            traits.sealedNames.append(member.first);
        beginObject(traits);
        for (const auto& member : object.members)
            writeVariant(member.second);
        endObject();
        return;
    }
    writeNull();
}

bool Amf3Writer::writeReferenceOrRegister(quint8 marker, const Value& value) {
    // Addresses and indexes identify a value only within its own document, so the map is emptied
    // when the document changes. objectCount_ runs on, because the numbers already used in the
    // output stay taken.
    if (value.doc_ != identityDocument_) {
        objects_.clear();
        identityDocument_ = value.doc_;
    }
    const quint64 id = identityOf(value.type(), value.payload_);
    const auto found = objects_.constFind(id);
    if (found != objects_.constEnd()) {
        out_.append(char(marker));
        writeU29(*found << 1);
        return true;
    }
    // Stores the number that the caller's next increment of objectCount_ will use up, so on false
    // the caller must write this value's marker before any other object. Registering before the
    // children are written also turns a cycle into a reference.
    objects_.insert(id, objectCount_);
    return false;
}

void Amf3Writer::write(const Value& value) {
    writeDocumentValue(value);
}

void Amf3Writer::writeDocumentValue(const Value& v) {
    // Comes before the lookup, so a container cut off here takes no object number and is not
    // registered.
    if (v.isContainer() && depth_ >= MaxWriteDepth) {
        writeNull();
        return;
    }
    const DepthScope scope(depth_, v.isContainer());
    switch (v.type()) {
    case Type::Undefined:
        writeUndefined();
        return;
    case Type::Null:
        writeNull();
        return;
    case Type::Boolean:
        writeBool(v.toBool());
        return;
    case Type::Integer:
        writeInteger(v.toInteger());
        return;
    case Type::Double:
        // Uses writeDouble() and not writeNumber(), so a decoded 1.0 stays a double and does not
        // shrink to an integer.
        writeDouble(v.toDouble());
        return;
    case Type::String:
        writeString(v.toString());
        return;
    case Type::Date:
        if (!writeReferenceOrRegister(M3Date, v))
            writeDate(v.toDateMs());
        return;
    case Type::ByteArray:
        if (!writeReferenceOrRegister(M3ByteArray, v))
            writeByteArray(v.toByteArray());
        return;
    case Type::Xml:
        if (!writeReferenceOrRegister(M3Xml, v))
            writeXml(v.toString());
        return;
    case Type::XmlDocument:
        if (!writeReferenceOrRegister(M3XmlDocument, v))
            writeXmlDocument(v.toString());
        return;
    case Type::Array: {
        if (writeReferenceOrRegister(M3Array, v))
            return;
        beginMixedArray(v.size());
        for (qsizetype i = 0; i < v.memberCount(); ++i) {
            const QString name = v.memberName(i);
            // An empty name would close the associative part early, so that pair is skipped.
            if (name.isEmpty())
                continue;
            writeMemberName(name);
            writeDocumentValue(v.memberValue(i));
        }
        endAssociative();
        for (qsizetype i = 0; i < v.size(); ++i)
            writeDocumentValue(v.at(i));
        return;
    }
    case Type::Object:
        if (!writeReferenceOrRegister(M3Object, v))
            writeDocumentObject(v);
        return;
    case Type::VectorInt:
    case Type::VectorUint:
    case Type::VectorDouble:
    case Type::VectorObject: {
        const quint8 marker = v.type() == Type::VectorInt      ? M3VectorInt
                              : v.type() == Type::VectorUint   ? M3VectorUint
                              : v.type() == Type::VectorDouble ? M3VectorDouble
                                                               : M3VectorObject;
        if (writeReferenceOrRegister(marker, v))
            return;
        out_.append(char(marker));
        ++objectCount_;
        // After the count come the fixed flag and, for object vectors only, the element type name.
        // Only object vectors carry a marker for each element; the others are raw 8-byte doubles
        // or 4-byte integers.
        writeU29((quint32(v.size()) << 1) | 1);
        out_.append(char(v.isFixed() ? 1 : 0));
        if (v.type() == Type::VectorObject)
            writeStringBody(v.vectorTypeName());
        for (qsizetype i = 0; i < v.size(); ++i) {
            const Value item = v.at(i);
            if (v.type() == Type::VectorObject)
                writeDocumentValue(item);
            else if (v.type() == Type::VectorDouble)
                appendDouble(out_, item.toDouble());
            else
                appendU32(out_, quint32(item.toInteger()));
        }
        return;
    }
    case Type::Dictionary: {
        if (writeReferenceOrRegister(M3Dictionary, v))
            return;
        out_.append(char(M3Dictionary));
        ++objectCount_;
        writeU29((quint32(v.memberCount()) << 1) | 1);
        out_.append(char(v.hasWeakKeys() ? 1 : 0));
        for (qsizetype i = 0; i < v.memberCount(); ++i) {
            // Keys are written as full values and not as names, so they can be objects and take
            // object numbers before their own values do.
            writeDocumentValue(v.memberKey(i));
            writeDocumentValue(v.memberValue(i));
        }
        return;
    }
    }
}

void Amf3Writer::writeDocumentObject(const Value& v) {
    const Traits& traits = v.traits();
    if (traits.externalizable) {
        const QString& cls = traits.className;
        if (cls == QLatin1String(classnames::ArrayCollection) ||
            cls == QLatin1String(classnames::ObjectProxy)) {
            beginExternal(cls == QLatin1String(classnames::ArrayCollection) ? classnames::ArrayCollection
                                                                            : classnames::ObjectProxy);
            // The wrapped value is the whole body and is a complete value with its own marker,
            // registered after its wrapper.
            writeDocumentValue(v.memberValue(0));
            return;
        }
        SmallParts parts;
        parts.className = cls == QLatin1String(classnames::SmallAsync)     ? classnames::SmallAsync
                          : cls == QLatin1String(classnames::SmallCommand) ? classnames::SmallCommand
                                                                           : classnames::SmallAcknowledge;
        auto plain = [this](const Value& member) { return [this, member] { writeDocumentValue(member); }; };
        auto id = [&](const char* name, std::function<void()>& asValue, QByteArray& asBytes) {
            if (!v.hasMember(QLatin1String(name)))
                return;
            const Value member = v.member(QLatin1String(name));
            // Only string ids are tried as UUIDs. Any other value, or text that gives no bytes, is
            // written as it was decoded.
            if (member.isString())
                asBytes = detail::uuidBytes(member.toString());
            if (asBytes.isEmpty())
                asValue = plain(member);
        };
        auto field = [&](const char* name, std::function<void()>& slot) {
            if (v.hasMember(QLatin1String(name)))
                slot = plain(v.member(QLatin1String(name)));
        };
        field("body", parts.body);
        id("clientId", parts.clientId, parts.clientIdBytes);
        field("destination", parts.destination);
        field("headers", parts.headers);
        id("messageId", parts.messageId, parts.messageIdBytes);
        field("timestamp", parts.timestamp);
        field("timeToLive", parts.timeToLive);
        id("correlationId", parts.correlationId, parts.correlationIdBytes);
        field("operation", parts.operation);
        writeSmallMessage(parts);
        return;
    }

    if (v.isAmf0()) {
        // AMF0 objects have no sealed part: their members are all dynamic.
        Traits dynamicTraits;
        dynamicTraits.className = traits.className;
        dynamicTraits.dynamic = true;
        out_.append(char(M3Object));
        ++objectCount_;
        writeTraits(dynamicTraits);
    } else {
        out_.append(char(M3Object));
        ++objectCount_;
        writeTraits(traits);
    }
    // Members are stored with the sealed ones first, in traits order, so this count splits them.
    // With 2 sealed names and 5 members, members 0 and 1 go without names and 2 to 4 as name and
    // value pairs.
    const qsizetype sealed = v.isAmf0() ? 0 : traits.sealedNames.size();
    for (qsizetype i = 0; i < sealed; ++i)
        writeDocumentValue(v.memberValue(i));
    if (v.isAmf0() || traits.dynamic) {
        for (qsizetype i = sealed; i < v.memberCount(); ++i) {
            const QString name = v.memberName(i);
            if (name.isEmpty())
                continue;
            writeMemberName(name);
            writeDocumentValue(v.memberValue(i));
        }
        out_.append(char(Amf3EmptyString));
    }
}

} // namespace amf
