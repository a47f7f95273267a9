#include "amf/Reader.h"

#include "amf/ClassNames.h"
#include "amf/Interned.h"
#include "amf/Utf8.h"
#include "amf/Uuid.h"

#include <QtEndian>

#include <cstring>
#include <new>

namespace amf {

using detail::Container;
using detail::Node;
using detail::TraitsRecord;

namespace {

enum Amf3Marker : quint8 {
    M3Undefined = 0x00,
    M3Null = 0x01,
    M3False = 0x02,
    M3True = 0x03,
    M3Integer = 0x04,
    M3Double = 0x05,
    M3String = 0x06,
    M3XmlDocument = 0x07,
    M3Date = 0x08,
    M3Array = 0x09,
    M3Object = 0x0A,
    M3Xml = 0x0B,
    M3ByteArray = 0x0C,
    M3VectorInt = 0x0D,
    M3VectorUint = 0x0E,
    M3VectorDouble = 0x0F,
    M3VectorObject = 0x10,
    M3Dictionary = 0x11,
};

enum Amf0Marker : quint8 {
    M0Number = 0x00,
    M0Boolean = 0x01,
    M0String = 0x02,
    M0Object = 0x03,
    M0Null = 0x05,
    M0Undefined = 0x06,
    M0Reference = 0x07,
    M0EcmaArray = 0x08,
    M0ObjectEnd = 0x09,
    M0StrictArray = 0x0A,
    M0Date = 0x0B,
    M0LongString = 0x0C,
    M0Unsupported = 0x0D,
    M0Xml = 0x0F,
    M0TypedObject = 0x10,
    M0SwitchToAmf3 = 0x11,
};

// Flag bits of the small message forms.
enum : quint8 {
    MoreFlags = 0x80,
    BodyFlag = 0x01,
    ClientIdFlag = 0x02,
    DestinationFlag = 0x04,
    HeadersFlag = 0x08,
    MessageIdFlag = 0x10,
    TimestampFlag = 0x20,
    TimeToLiveFlag = 0x40,
    ClientIdBytesFlag = 0x01,
    MessageIdBytesFlag = 0x02,
    CorrelationIdFlag = 0x01,
    CorrelationIdBytesFlag = 0x02,
    OperationFlag = 0x01,
};

Node scalar(Type type, quint8 flags = 0) {
    Node n;
    n.type = type;
    n.flags = flags;
    return n;
}

// Writes a container's node field by field into its slot and its table entry: building it elsewhere
// and copying it whole would stall on store forwarding, once per object.
Q_ALWAYS_INLINE void setContainer(Node& n, Type type, quint8 flags, const Container* c) {
    n.type = type;
    n.flags = flags;
    n.reserved = 0;
    n.index = 0;
    n.container = c;
}

Q_ALWAYS_INLINE void publish(std::vector<Node>& table, Node& out, Type type, quint8 flags, const Container* c) {
    setContainer(table.emplace_back(), type, flags, c);
    setContainer(out, type, flags, c);
}

// The reader's tables, kept per thread so that decoding every poll's reply reuses warm memory.
struct Scratch {
    std::vector<quint32> strings;
    std::vector<Node> objects;
    std::vector<Reader::TraitsEntry> traits;
    std::vector<Node> objects0;
    std::vector<Node> stack;
    bool busy = false;
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

template <typename T>
void giveBack(std::vector<T>& from, std::vector<T>& to) {
    constexpr std::size_t MaxKeptBytes = 16 * 1024 * 1024;
    from.clear();
    if (from.capacity() * sizeof(T) > MaxKeptBytes)
        std::vector<T>().swap(from);
    from.swap(to);
}

} // namespace

Reader::Reader(QByteArrayView input, const Limits& limits, Document& document)
    : begin_(reinterpret_cast<const uchar*>(input.data())), p_(begin_), end_(begin_ + input.size()),
      limits_(limits), doc_(document) {
    Scratch& s = scratch();
    if (!s.busy) {
        s.busy = true;
        ownsScratch_ = true;
        strings_.swap(s.strings);
        objects_.swap(s.objects);
        traits_.swap(s.traits);
        objects0_.swap(s.objects0);
        stack_.swap(s.stack);
    }
}

Reader::~Reader() {
    if (!ownsScratch_)
        return;
    Scratch& s = scratch();
    giveBack(strings_, s.strings);
    giveBack(objects_, s.objects);
    giveBack(traits_, s.traits);
    giveBack(objects0_, s.objects0);
    giveBack(stack_, s.stack);
    s.busy = false;
}

bool Reader::fail(const QString& message) {
    if (!failed_) {
        failed_ = true;
        error_ = DecodeError{message, qint64(p_ - begin_)};
    }
    return false;
}

void Reader::resetScope() {
    stack_.clear();
    strings_.clear();
    objects_.clear();
    traits_.clear();
    objects0_.clear();
    wrappers_.clear();
}

bool Reader::readU8(quint8& value) {
    if (p_ == end_)
        return truncated();
    value = *p_++;
    return true;
}

bool Reader::readU16(quint16& value) {
    if (remaining() < 2)
        return truncated();
    value = quint16((p_[0] << 8) | p_[1]);
    p_ += 2;
    return true;
}

bool Reader::readU32(quint32& value) {
    if (remaining() < 4)
        return truncated();
    value = (quint32(p_[0]) << 24) | (quint32(p_[1]) << 16) | (quint32(p_[2]) << 8) | quint32(p_[3]);
    p_ += 4;
    return true;
}

bool Reader::readDouble(double& value) {
    if (remaining() < 8)
        return truncated();
    const quint64 bits = qFromBigEndian<quint64>(p_);
    std::memcpy(&value, &bits, 8);
    p_ += 8;
    return true;
}

bool Reader::readU29(quint32& value) {
    quint32 result = 0;
    for (int i = 0; i < 3; ++i) {
        if (p_ == end_)
            return truncated();
        const uchar b = *p_++;
        if (!(b & 0x80)) {
            value = (result << 7) | b;
            return true;
        }
        result = (result << 7) | (b & 0x7F);
    }
    if (p_ == end_)
        return truncated();
    value = (result << 8) | *p_++;
    return true;
}

quint32 Reader::addString(const uchar* bytes, qsizetype length) {
    QString interned = detail::internedString(bytes, length);
    doc_.strings_.push_back(interned.isNull() ? detail::decodeUtf8(bytes, length) : std::move(interned));
    return quint32(doc_.strings_.size() - 1);
}

bool Reader::enterObject() {
    if (++objectDepth_ > limits_.maxObjectDepth)
        return fail(QStringLiteral("objects nested deeper than %1").arg(limits_.maxObjectDepth));
    return true;
}

bool Reader::enterCollection() {
    if (++collectionDepth_ > limits_.maxCollectionDepth)
        return fail(QStringLiteral("collections nested deeper than %1").arg(limits_.maxCollectionDepth));
    return true;
}

bool Reader::reserve(quint64 children, const char* what) {
    // Each child still to be read needs at least one byte, so a declared count beyond the bytes left
    // (less those already promised to open containers) cannot be genuine.
    const quint64 left = quint64(remaining());
    if (children > left || reserved_ + children > left)
        return fail(QStringLiteral("%1 of %2 items with %3 bytes left").arg(QLatin1String(what)).arg(children).arg(left));
    reserved_ += children;
    return true;
}

Container* Reader::newContainer(quint32 items) {
    void* memory = doc_.arena_.make<char>(sizeof(Container) + std::size_t(items) * sizeof(Node));
    Container* c = new (memory) Container();
    if (items) {
        c->items = reinterpret_cast<Node*>(c + 1);
        c->count = items;
    }
    return c;
}

bool Reader::readItems(Node* items, quint32 count, bool amf0) {
    if (amf0) {
        for (quint32 i = 0; i < count; ++i) {
            --reserved_;
            if (!readValue0(items[i]))
                return false;
        }
        return true;
    }
    for (quint32 i = 0; i < count; ++i) {
        --reserved_;
        // Doubles and strings make up most members; read them here rather than through the general
        // dispatch.
        Node& item = items[i];
        if (remaining() >= 9 && *p_ == M3Double) {
            const quint64 bits = qFromBigEndian<quint64>(p_ + 1);
            p_ += 9;
            item.type = Type::Double;
            item.flags = 0;
            item.reserved = 0;
            item.index = 0;
            std::memcpy(&item.number, &bits, 8);
            continue;
        }
        if (remaining() >= 2 && *p_ == M3String && !(p_[1] & 0x81)) {
            // A one-byte string reference.
            const quint32 ref = p_[1] >> 1;
            if (ref < strings_.size()) {
                p_ += 2;
                item.type = Type::String;
                item.flags = 0;
                item.reserved = 0;
                item.index = strings_[ref];
                item.number = 0;
                continue;
            }
        }
        if (!readValue3(item))
            return false;
    }
    return true;
}

void Reader::movePairs(Container* c, qsizetype stackStart) {
    const std::size_t nodes = stack_.size() - std::size_t(stackStart);
    c->pairs = quint32(nodes / 2);
    if (nodes == 0)
        return;
    c->pairList = doc_.arena_.make<Node>(nodes);
    std::memcpy(static_cast<void*>(c->pairList), stack_.data() + stackStart, nodes * sizeof(Node));
    stack_.resize(std::size_t(stackStart));
}

// ---- packet ---------------------------------------------------------------------------------------

bool Reader::readPacket(Packet& packet) {
    quint16 version = 0;
    if (!readU16(version))
        return false;
    if (version != 0 && version != 3)
        return fail(QStringLiteral("unsupported packet version %1").arg(version));
    packet.version = version;

    quint16 headerCount = 0;
    if (!readU16(headerCount))
        return false;
    for (quint16 i = 0; i < headerCount; ++i) {
        resetScope();
        quint32 name = 0;
        quint8 mustUnderstand = 0;
        quint32 length = 0;
        Node value;
        if (!readUtf(name) || !readU8(mustUnderstand) || !readU32(length) || !readValue0(value))
            return false;
        packet.headers.push_back(PacketHeader{doc_.strings_[name], mustUnderstand != 0, Value(&doc_, value)});
    }

    quint16 bodyCount = 0;
    if (!readU16(bodyCount))
        return false;
    for (quint16 i = 0; i < bodyCount; ++i) {
        resetScope();
        quint32 target = 0;
        quint32 response = 0;
        quint32 length = 0;
        Node value;
        if (!readUtf(target) || !readUtf(response) || !readU32(length) || !readValue0(value))
            return false;
        packet.bodies.push_back(PacketBody{doc_.strings_[target], doc_.strings_[response], Value(&doc_, value)});
    }
    return true;
}

bool Reader::readAmf0Values(std::vector<Value>& values) {
    resetScope();
    while (p_ < end_) {
        Node n;
        if (!readValue0(n))
            return false;
        values.push_back(Value(&doc_, n));
    }
    return true;
}

bool Reader::readAmf3Values(std::vector<Value>& values) {
    resetScope();
    while (p_ < end_) {
        Node n;
        if (!readValue3(n))
            return false;
        values.push_back(Value(&doc_, n));
    }
    return true;
}

// ---- AMF3 -----------------------------------------------------------------------------------------

bool Reader::readValue3(Node& out) {
    if (p_ == end_)
        return truncated();
    const uchar marker = *p_++;
    switch (marker) {
    case M3Undefined:
        out = scalar(Type::Undefined);
        return true;
    case M3Null:
        out = scalar(Type::Null);
        return true;
    case M3False:
        out = scalar(Type::Boolean);
        return true;
    case M3True:
        out = scalar(Type::Boolean, detail::TrueFlag);
        return true;
    case M3Integer: {
        quint32 u = 0;
        if (!readU29(u))
            return false;
        const qint32 v = (u & 0x10000000u) ? qint32(u) - 0x20000000 : qint32(u);
        out = scalar(Type::Integer);
        out.index = quint32(v);
        return true;
    }
    case M3Double:
        out = scalar(Type::Double);
        return readDouble(out.number);
    case M3String:
        out = scalar(Type::String);
        return readString3(out.index);
    case M3XmlDocument:
        return readText3(Type::XmlDocument, out);
    case M3Xml:
        return readText3(Type::Xml, out);
    case M3Date:
        return readDate3(out);
    case M3Array:
        return readArray3(out);
    case M3Object:
        return readObject3(out);
    case M3ByteArray:
        return readByteArray3(out);
    case M3VectorInt:
        return readVector3(Type::VectorInt, out);
    case M3VectorUint:
        return readVector3(Type::VectorUint, out);
    case M3VectorDouble:
        return readVector3(Type::VectorDouble, out);
    case M3VectorObject:
        return readVector3(Type::VectorObject, out);
    case M3Dictionary:
        return readDictionary3(out);
    default:
        --p_;
        return fail(QStringLiteral("unknown AMF3 marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

bool Reader::readString3(quint32& stringIndex) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1)) {
        const quint32 ref = u >> 1;
        if (ref >= strings_.size())
            return fail(QStringLiteral("string reference %1 beyond a table of %2").arg(ref).arg(strings_.size()));
        stringIndex = strings_[ref];
        return true;
    }
    const quint32 length = u >> 1;
    if (length == 0) {
        stringIndex = 0;
        return true;
    }
    if (length > quint64(remaining()))
        return fail(QStringLiteral("string of %1 bytes with %2 left").arg(length).arg(remaining()));
    stringIndex = addString(p_, length);
    p_ += length;
    strings_.push_back(stringIndex);
    return true;
}

bool Reader::readReference(quint32 index, Node& out) {
    if (index >= objects_.size())
        return fail(QStringLiteral("object reference %1 beyond a table of %2").arg(index).arg(objects_.size()));
    out = objects_[index];
    return true;
}

bool Reader::readText3(Type type, Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 length = u >> 1;
    if (length > quint64(remaining()))
        return fail(QStringLiteral("XML of %1 bytes with %2 left").arg(length).arg(remaining()));
    out = scalar(type);
    out.index = addString(p_, length);
    p_ += length;
    objects_.push_back(out);
    return true;
}

bool Reader::readDate3(Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    out = scalar(Type::Date);
    out.index = doc_.dateSerial_++;
    if (!readDouble(out.number))
        return false;
    objects_.push_back(out);
    return true;
}

bool Reader::readByteArray3(Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 length = u >> 1;
    if (length > quint64(remaining()))
        return fail(QStringLiteral("byte array of %1 bytes with %2 left").arg(length).arg(remaining()));
    doc_.bytes_.emplace_back(reinterpret_cast<const char*>(p_), qsizetype(length));
    p_ += length;
    out = scalar(Type::ByteArray);
    out.index = quint32(doc_.bytes_.size() - 1);
    objects_.push_back(out);
    return true;
}

bool Reader::readArray3(Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 dense = u >> 1;
    if (!enterCollection())
        return false;
    Container* c = newContainer();
    publish(objects_, out, Type::Array, 0, c);

    const qsizetype start = qsizetype(stack_.size());
    for (;;) {
        Node key = scalar(Type::String);
        if (!readString3(key.index))
            return false;
        if (key.index == 0)
            break;
        Node value;
        if (!readValue3(value))
            return false;
        stack_.push_back(key);
        stack_.push_back(value);
    }
    movePairs(c, start);
    if (!reserve(dense, "array"))
        return false;
    if (dense) {
        c->items = doc_.arena_.make<Node>(dense);
        c->count = dense;
        if (!readItems(c->items, dense, false))
            return false;
    }
    --collectionDepth_;
    return true;
}

bool Reader::readObject3(Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);

    TraitsEntry traits;
    if ((u & 3) == 1) {
        const quint32 ref = u >> 2;
        if (ref >= traits_.size())
            return fail(QStringLiteral("traits reference %1 beyond a table of %2").arg(ref).arg(traits_.size()));
        traits = traits_[ref];
    } else if (!readTraits3(u, traits)) {
        return false;
    }
    if (traits.externalizable)
        return readExternal(traits.record, out);
    const quint32 traitsIndex = traits.record;
    const quint32 sealed = traits.sealed;
    const bool dynamic = traits.dynamic;

    if (!enterObject() || !reserve(sealed, "object"))
        return false;
    Container* c = newContainer(sealed);
    c->traits = traitsIndex;
    publish(objects_, out, Type::Object, 0, c);
    if (!readItems(c->items, sealed, false))
        return false;
    if (dynamic) {
        const qsizetype start = qsizetype(stack_.size());
        for (;;) {
            Node key = scalar(Type::String);
            if (!readString3(key.index))
                return false;
            if (key.index == 0)
                break;
            Node value;
            if (!readValue3(value))
                return false;
            stack_.push_back(key);
            stack_.push_back(value);
        }
        movePairs(c, start);
    }
    --objectDepth_;
    return true;
}

bool Reader::readTraits3(quint32 u, TraitsEntry& entry) {
    TraitsRecord record;
    record.traits.externalizable = (u & 4) != 0;
    record.traits.dynamic = (u & 8) != 0;
    quint32 className = 0;
    if (!readString3(className))
        return false;
    record.traits.className = doc_.strings_[className];
    if (!record.traits.externalizable) {
        const quint32 sealed = u >> 4;
        if (sealed > quint64(remaining()))
            return fail(QStringLiteral("traits of %1 members with %2 bytes left").arg(sealed).arg(remaining()));
        for (quint32 i = 0; i < sealed; ++i) {
            quint32 name = 0;
            if (!readString3(name))
                return false;
            record.nameStrings.push_back(name);
            record.traits.sealedNames.append(doc_.strings_[name]);
        }
    }
    entry.sealed = quint32(record.nameStrings.size());
    entry.dynamic = record.traits.dynamic;
    entry.externalizable = record.traits.externalizable;
    doc_.traits_.push_back(std::move(record));
    entry.record = quint32(doc_.traits_.size() - 1);
    traits_.push_back(entry);
    return true;
}

quint32 Reader::wrapperTraits(const char* memberName, quint32 wireTraits) {
    const auto found = wrappers_.constFind(wireTraits);
    if (found != wrappers_.constEnd())
        return *found;
    TraitsRecord record;
    record.traits = doc_.traits_[wireTraits].traits;
    const QString name = QString::fromLatin1(memberName);
    doc_.strings_.push_back(name);
    record.nameStrings.push_back(quint32(doc_.strings_.size() - 1));
    record.traits.sealedNames.append(name);
    doc_.traits_.push_back(std::move(record));
    const quint32 index = quint32(doc_.traits_.size() - 1);
    wrappers_.insert(wireTraits, index);
    return index;
}

bool Reader::readExternal(quint32 wireTraits, Node& out) {
    const QString className = doc_.traits_[wireTraits].traits.className;
    if (className == QLatin1String(classnames::ArrayCollection))
        return readWrapper(wrapperTraits("source", wireTraits), out);
    if (className == QLatin1String(classnames::ObjectProxy))
        return readWrapper(wrapperTraits("object", wireTraits), out);
    if (className == QLatin1String(classnames::SmallAcknowledge))
        return readSmallMessage('K', out);
    if (className == QLatin1String(classnames::SmallAsync))
        return readSmallMessage('A', out);
    if (className == QLatin1String(classnames::SmallCommand))
        return readSmallMessage('C', out);
    return fail(QStringLiteral("unknown externalizable class \"%1\"").arg(className));
}

bool Reader::readWrapper(quint32 traits, Node& out) {
    if (!enterObject() || !reserve(1, "externalizable object"))
        return false;
    Container* c = newContainer(1);
    c->traits = traits;
    publish(objects_, out, Type::Object, 0, c);
    if (!readItems(c->items, 1, false))
        return false;
    --objectDepth_;
    return true;
}

bool Reader::readFlags(std::vector<quint8>& flags) {
    quint8 b = 0;
    do {
        if (!readU8(b))
            return false;
        flags.push_back(b);
    } while (b & MoreFlags);
    return true;
}

bool Reader::dropUnknown(quint8 flags, int knownBits) {
    for (int bit = knownBits; bit < 7; ++bit) {
        if (flags & (1 << bit)) {
            Node ignored;
            if (!readValue3(ignored))
                return false;
        }
    }
    return true;
}

bool Reader::readSmallMessage(char kind, Node& out) {
    if (!enterObject())
        return false;
    Container* c = newContainer();
    publish(objects_, out, Type::Object, 0, c);

    struct Field {
        const char* name;
        Node value;
    };
    std::vector<Field> fields;
    auto set = [&fields](const char* name, const Node& value) {
        for (Field& f : fields) {
            if (std::strcmp(f.name, name) == 0) {
                f.value = value;
                return;
            }
        }
        fields.push_back(Field{name, value});
    };
    // An id sent as bytes is shown as the UUID text, so both forms read alike.
    auto idText = [this](const Node& value) {
        if (value.type != Type::ByteArray)
            return value;
        Node text = scalar(Type::String);
        doc_.strings_.push_back(detail::uuidText(doc_.bytes_[value.index]));
        text.index = quint32(doc_.strings_.size() - 1);
        return text;
    };

    static const char* const baseNames[7] = {"body",      "clientId",  "destination", "headers",
                                             "messageId", "timestamp", "timeToLive"};
    std::vector<quint8> flags;
    if (!readFlags(flags))
        return false;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        int known = 0;
        if (i == 0) {
            known = 7;
            for (int bit = 0; bit < 7; ++bit) {
                if (flags[i] & (1 << bit)) {
                    Node value;
                    if (!readValue3(value))
                        return false;
                    set(baseNames[bit], value);
                }
            }
        } else if (i == 1) {
            known = 2;
            for (int bit = 0; bit < 2; ++bit) {
                if (flags[i] & (1 << bit)) {
                    Node value;
                    if (!readValue3(value))
                        return false;
                    set(bit == 0 ? "clientId" : "messageId", idText(value));
                }
            }
        }
        if (!dropUnknown(flags[i], known))
            return false;
    }

    flags.clear();
    if (!readFlags(flags))
        return false;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        int known = 0;
        if (i == 0) {
            known = 2;
            for (int bit = 0; bit < 2; ++bit) {
                if (flags[i] & (1 << bit)) {
                    Node value;
                    if (!readValue3(value))
                        return false;
                    set("correlationId", bit == 0 ? value : idText(value));
                }
            }
        }
        if (!dropUnknown(flags[i], known))
            return false;
    }

    if (kind != 'A') {
        flags.clear();
        if (!readFlags(flags))
            return false;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            int known = 0;
            if (kind == 'C' && i == 0) {
                known = 1;
                if (flags[i] & OperationFlag) {
                    Node value;
                    if (!readValue3(value))
                        return false;
                    set("operation", value);
                }
            }
            if (!dropUnknown(flags[i], known))
                return false;
        }
    }

    TraitsRecord record;
    record.traits.className = QString::fromLatin1(kind == 'K'   ? classnames::SmallAcknowledge
                                                  : kind == 'A' ? classnames::SmallAsync
                                                                : classnames::SmallCommand);
    record.traits.externalizable = true;
    c->count = quint32(fields.size());
    c->items = c->count ? doc_.arena_.make<Node>(c->count) : nullptr;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString name = QString::fromLatin1(fields[i].name);
        doc_.strings_.push_back(name);
        record.nameStrings.push_back(quint32(doc_.strings_.size() - 1));
        record.traits.sealedNames.append(name);
        c->items[i] = fields[i].value;
    }
    doc_.traits_.push_back(std::move(record));
    c->traits = quint32(doc_.traits_.size() - 1);
    --objectDepth_;
    return true;
}

bool Reader::readVector3(Type type, Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 count = u >> 1;
    quint8 fixed = 0;
    if (!readU8(fixed))
        return false;
    if (!enterCollection())
        return false;
    Container* c = newContainer();
    publish(objects_, out, type, fixed ? detail::FixedFlag : 0, c);

    if (type == Type::VectorObject) {
        quint32 typeName = 0;
        if (!readString3(typeName))
            return false;
        c->traits = typeName;
        if (!reserve(count, "vector"))
            return false;
        if (count) {
            c->items = doc_.arena_.make<Node>(count);
            c->count = count;
            if (!readItems(c->items, count, false))
                return false;
        }
    } else {
        const quint64 width = type == Type::VectorDouble ? 8 : 4;
        if (quint64(count) * width + reserved_ > quint64(remaining()))
            return fail(QStringLiteral("vector of %1 items with %2 bytes left").arg(count).arg(remaining()));
        if (count) {
            c->items = doc_.arena_.make<Node>(count);
            c->count = count;
        }
        for (quint32 i = 0; i < count; ++i) {
            Node& item = c->items[i];
            if (type == Type::VectorDouble) {
                item = scalar(Type::Double);
                readDouble(item.number);
            } else {
                item = scalar(Type::Integer, type == Type::VectorUint ? detail::UnsignedFlag : 0);
                readU32(item.index);
            }
        }
    }
    --collectionDepth_;
    return true;
}

bool Reader::readDictionary3(Node& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 count = u >> 1;
    quint8 weak = 0;
    if (!readU8(weak))
        return false;
    if (!enterCollection() || !reserve(2 * quint64(count), "dictionary"))
        return false;
    Container* c = newContainer();
    publish(objects_, out, Type::Dictionary, weak ? detail::WeakKeysFlag : 0, c);
    if (count) {
        c->pairList = doc_.arena_.make<Node>(2 * std::size_t(count));
        c->pairs = count;
        if (!readItems(c->pairList, 2 * count, false))
            return false;
    }
    --collectionDepth_;
    return true;
}

// ---- AMF0 -----------------------------------------------------------------------------------------

bool Reader::readUtf(quint32& stringIndex, bool longForm) {
    quint32 length = 0;
    if (longForm) {
        if (!readU32(length))
            return false;
    } else {
        quint16 shortLength = 0;
        if (!readU16(shortLength))
            return false;
        length = shortLength;
    }
    if (length > quint64(remaining()))
        return fail(QStringLiteral("string of %1 bytes with %2 left").arg(length).arg(remaining()));
    stringIndex = length == 0 ? 0 : addString(p_, length);
    p_ += length;
    return true;
}

bool Reader::readPairs0(Container* c) {
    const qsizetype start = qsizetype(stack_.size());
    for (;;) {
        Node key = scalar(Type::String);
        if (!readUtf(key.index))
            return false;
        if (key.index == 0) {
            quint8 marker = 0;
            if (!readU8(marker))
                return false;
            if (marker != M0ObjectEnd) {
                --p_;
                return fail(QStringLiteral("empty member name without the object end marker"));
            }
            break;
        }
        Node value;
        if (!readValue0(value))
            return false;
        stack_.push_back(key);
        stack_.push_back(value);
    }
    movePairs(c, start);
    return true;
}

bool Reader::readStrictArray0(Node& out) {
    quint32 count = 0;
    if (!readU32(count))
        return false;
    if (!enterCollection() || !reserve(count, "array"))
        return false;
    Container* c = newContainer();
    publish(objects0_, out, Type::Array, detail::Amf0Flag, c);
    if (count) {
        c->items = doc_.arena_.make<Node>(count);
        c->count = count;
        if (!readItems(c->items, count, true))
            return false;
    }
    --collectionDepth_;
    return true;
}

bool Reader::readValue0(Node& out) {
    if (p_ == end_)
        return truncated();
    const uchar marker = *p_++;
    switch (marker) {
    case M0Number:
        out = scalar(Type::Double);
        return readDouble(out.number);
    case M0Boolean: {
        quint8 b = 0;
        if (!readU8(b))
            return false;
        out = scalar(Type::Boolean, b ? detail::TrueFlag : 0);
        return true;
    }
    case M0String:
    case M0LongString:
        out = scalar(Type::String);
        return readUtf(out.index, marker == M0LongString);
    case M0Xml:
        out = scalar(Type::XmlDocument);
        return readUtf(out.index, true);
    case M0Null:
        out = scalar(Type::Null);
        return true;
    case M0Undefined:
    case M0Unsupported:
        out = scalar(Type::Undefined);
        return true;
    case M0Date: {
        out = scalar(Type::Date);
        out.index = doc_.dateSerial_++;
        quint16 timeZone = 0;
        return readDouble(out.number) && readU16(timeZone);
    }
    case M0Reference: {
        quint16 ref = 0;
        if (!readU16(ref))
            return false;
        if (ref >= objects0_.size())
            return fail(QStringLiteral("object reference %1 beyond a table of %2").arg(ref).arg(objects0_.size()));
        out = objects0_[ref];
        return true;
    }
    case M0Object:
    case M0TypedObject: {
        quint32 traits = 0;
        if (marker == M0TypedObject) {
            quint32 className = 0;
            if (!readUtf(className))
                return false;
            const QString name = doc_.strings_[className];
            const auto found = typedTraits0_.constFind(name);
            if (found != typedTraits0_.constEnd()) {
                traits = *found;
            } else {
                TraitsRecord record;
                record.traits.className = name;
                record.traits.dynamic = true;
                doc_.traits_.push_back(std::move(record));
                traits = quint32(doc_.traits_.size() - 1);
                typedTraits0_.insert(name, traits);
            }
        }
        if (!enterObject())
            return false;
        Container* c = newContainer();
        c->traits = traits;
        publish(objects0_, out, Type::Object, detail::Amf0Flag, c);
        if (!readPairs0(c))
            return false;
        --objectDepth_;
        return true;
    }
    case M0EcmaArray: {
        quint32 countHint = 0;
        if (!readU32(countHint))
            return false;
        if (!enterCollection())
            return false;
        Container* c = newContainer();
        c->traits = countHint;
        publish(objects0_, out, Type::Array, detail::Amf0Flag | detail::EcmaArrayFlag, c);
        if (!readPairs0(c))
            return false;
        --collectionDepth_;
        return true;
    }
    case M0StrictArray:
        return readStrictArray0(out);
    case M0SwitchToAmf3:
        return readValue3(out);
    default:
        --p_;
        return fail(QStringLiteral("unsupported AMF0 marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

} // namespace amf
