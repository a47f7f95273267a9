/*
 * Turns AMF0 and AMF3 bytes into tagged items stored in a Document, moving one cursor forward and
 * stopping at the first error. The entry points reset the reference tables, then pull values
 * through readValue0() or readValue3(), which dispatch on a marker byte and recurse for
 * containers; AMF0 can switch to AMF3, not the other way. Containers enter a reference table
 * before their children are read, so cycles resolve to an address. Depth counters and a running
 * reservation of promised children bound nesting and memory. A false return goes straight up and
 * the counters are not unwound, so a reader that has failed is finished.
 */
#include "amf/Reader.h"

#include "amf/ClassNames.h"
#include "amf/Interned.h"
#include "amf/Markers.h"
#include "amf/Utf8.h"
#include "amf/Uuid.h"

#include <QtEndian>
#include <cstring>
#include <new>

namespace amf {

using detail::Container;
using detail::Pairs;
using detail::tagOf;
using detail::TraitsRecord;

namespace {

using Item = Reader::Item;

// The payload is the value itself (boolean, integer, double bits) or an index into the document's
// strings, byte arrays or dates. Undefined and null leave it 0.
Q_ALWAYS_INLINE Item scalar(Type type, quint64 payload = 0) {
    return Item{tagOf(type), payload};
}

// c->count must be final before the first call, because payloads() finds the payload block from
// it: with 3 items payload 0 sits at items + 8, with 9 items at items + 16. The index is not
// checked.
Q_ALWAYS_INLINE void store(Container* c, quint32 i, const Item& item) {
    c->items[i] = item.tag;
    const_cast<quint64*>(c->payloads())[i] = item.payload;
}

// The reader's tables, kept per thread so that decoding every poll's reply reuses warm memory.
struct Scratch {
    // Indexes into the document's strings, in the order AMF3 string references count them.
    std::vector<quint32> strings;
    // Targets of AMF3 object references: containers, and also dates, byte arrays and XML.
    std::vector<Item> objects;
    std::vector<Reader::TraitsEntry> traits;
    // Targets of AMF0 references, numbered apart from the AMF3 ones.
    std::vector<Item> objects0;
    // Keys and values of the pairs being read, until movePairs() takes them.
    std::vector<Item> stack;
    // Set while a Reader on this thread holds the tables; a second one alive at the same time
    // works with vectors of its own.
    bool busy = false;
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

// Hands a table back empty but with its capacity, unless that exceeds 16 MiB (4,194,304 string
// entries of 4 bytes), so one huge input does not pin its memory for the life of the thread.
template <typename T> void giveBack(std::vector<T>& from, std::vector<T>& to) {
    constexpr std::size_t MaxKeptBytes = 16 * 1024 * 1024;
    from.clear();
    // clear() keeps the capacity, so the swap with a temporary is what releases it.
    if (from.capacity() * sizeof(T) > MaxKeptBytes)
        std::vector<T>().swap(from);
    from.swap(to);
}

} // namespace

// Borrows the thread's tables when no other reader has them. The input is read in place, so its
// bytes must stay valid until decoding ends.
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

// Must run on the thread that constructed the reader: scratch() is looked up again here, and
// another thread would get its own instance, leaving the first one marked busy.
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

// Keeps the first error; later calls change neither message nor offset. The offset is wherever p_
// stands, so callers that have stepped over a bad marker step back first, and code with a local
// cursor writes it to p_ before anything can fail.
bool Reader::fail(const QString& message) {
    if (!failed_) {
        failed_ = true;
        error_ = DecodeError{message, qint64(p_ - begin_)};
    }
    return false;
}

// Reference numbers count from 0 again after this. The document's own lists are left alone, since
// values already returned index into them, and typedTraits0_ stays because its records serve the
// whole document.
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
    value = qFromBigEndian<quint16>(p_);
    p_ += 2;
    return true;
}

bool Reader::readU32(quint32& value) {
    if (remaining() < 4)
        return truncated();
    value = qFromBigEndian<quint32>(p_);
    p_ += 4;
    return true;
}

// Yields the bits, not a double, since that is what a payload stores; the date readers copy them
// into a double themselves.
bool Reader::readDouble(quint64& bits) {
    if (remaining() < 8)
        return truncated();
    bits = qFromBigEndian<quint64>(p_);
    p_ += 8;
    return true;
}

// Seven bits come from each of the first three bytes, and a fourth gives all eight: 3 * 7 + 8 =
// 29. So 81 00 reads as (1 << 7) | 0 = 128, and FF FF FF FF as 0x1FFFFFFF. Callers count on the
// result fitting 29 bits when they shift or double it.
bool Reader::readU29(quint32& value) {
    quint32 result = 0;
    for (int i = 0; i < 3; ++i) {
        if (p_ == end_)
            return truncated();
        const uchar b = *p_++;
        if (!(b & U29More)) {
            value = (result << 7) | b;
            return true;
        }
        result = (result << 7) | (b & U29Bits);
    }
    if (p_ == end_)
        return truncated();
    value = (result << 8) | *p_++;
    return true;
}

// Appends to the document but not to strings_: readString3() does that itself, because AMF0
// strings share this path and are not numbered. A null interned string means the text has to be
// decoded here. Equal strings may sit at different indexes.
quint32 Reader::addString(const uchar* bytes, qsizetype length) {
    QString interned = detail::internedString(bytes, length);
    doc_.strings_.push_back(interned.isNull() ? detail::decodeUtf8(bytes, length) : std::move(interned));
    return quint32(doc_.strings_.size() - 1);
}

// For text that is not an AMF3 string on the wire, such as XML, UUID text and member names the
// reader supplies. It must stay out of strings_, or the numbers of later string references would
// shift.
quint32 Reader::addOwnString(const QString& text) {
    doc_.strings_.push_back(text);
    return quint32(doc_.strings_.size() - 1);
}

// The caller decrements the depth once the object is complete. With the default limit of 512, the
// 513th object on one path fails.
bool Reader::enterObject() {
    if (Q_LIKELY(++objectDepth_ <= limits_.maxObjectDepth))
        return true;
    return fail(QStringLiteral("objects nested deeper than %1").arg(limits_.maxObjectDepth));
}

// Counted apart from objects, so one path may reach both limits. With the default of 15, the 16th
// nested collection fails.
bool Reader::enterCollection() {
    if (++collectionDepth_ > limits_.maxCollectionDepth)
        return fail(QStringLiteral("collections nested deeper than %1").arg(limits_.maxCollectionDepth));
    return true;
}

// Adds to the children promised by containers still open; the code that reads those children gives
// the amount back. With 20 bytes left and 12 children already promised, a claim of 8 passes and
// one of 9 fails, before anything is allocated for it.
bool Reader::reserve(quint64 children, const char* what) {
    // Each child still to be read needs at least one byte, so a declared count beyond the bytes left
    // (less those already promised to open containers) cannot be genuine.
    const quint64 left = quint64(remaining());
    if (children > left || reserved_ + children > left)
        return fail(QStringLiteral("%1 of %2 items with %3 bytes left")
                        .arg(QLatin1String(what))
                        .arg(children)
                        .arg(left));
    reserved_ += children;
    return true;
}

// One arena block holds the optional Pairs, the Container, the padded tags and the payloads, in
// that order, because pairsOf() steps back from the container. Three items with pairs take 16 + 16
// + 8 + 24 = 64 bytes. The caller fills the tags and payloads. Without items the pointer stays
// null.
Container* Reader::newContainer(quint32 items, bool withPairs) {
    const std::size_t itemBytes = items ? detail::paddedTags(items) + std::size_t(items) * 8 : 0;
    char* memory = doc_.arena_.make<char>((withPairs ? sizeof(Pairs) : 0) + sizeof(Container) + itemBytes);
    // withPairs has to agree with PairsFlag in the tag that is published: without these 16 bytes,
    // pairsOf() would land on whatever precedes the container.
    if (withPairs) {
        new (memory) Pairs();
        memory += sizeof(Pairs);
    }
    Container* c = new (memory) Container();
    if (items) {
        c->items = reinterpret_cast<quint8*>(c + 1);
        c->count = items;
    }
    return c;
}

// Called before the children are read, for two reasons: a child may refer to its own container,
// and references are numbered in the order containers begin.
void Reader::publish(std::vector<Item>& table, Item& out, quint8 tag, const Container* c) {
    out.tag = tag;
    out.payload = quint64(reinterpret_cast<quintptr>(c));
    table.push_back(out);
}

// Takes the items above stackStart, alternating key and value, off the shared stack into one arena
// block. Nested containers have removed theirs by then, so what is left belongs to this one.
void Reader::movePairs(Pairs* pairs, qsizetype stackStart) {
    const std::size_t n = stack_.size() - std::size_t(stackStart);
    // Set before payloads() is called below, which needs it to find the payloads: 3 pairs are 6
    // items, so 8 bytes of tags and then 48 of payloads.
    pairs->count = quint32(n / 2);
    if (n == 0)
        return;
    pairs->items = doc_.arena_.make<quint8>(detail::paddedTags(n) + n * 8);
    quint64* payloads = const_cast<quint64*>(pairs->payloads());
    const Item* from = stack_.data() + stackStart;
    for (std::size_t i = 0; i < n; ++i) {
        pairs->items[i] = from[i].tag;
        payloads[i] = from[i].payload;
    }
    stack_.resize(std::size_t(stackStart));
}

// ---- packet ---------------------------------------------------------------------------------------

bool Reader::readPacket(Packet& packet) {
    // The layout is version, header count, headers, body count, bodies, all numbers big-endian.
    // Bytes after the last body are left unread.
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
        // Read only to step over it: where the value ends comes from decoding it, so a length of
        // -1 or a wrong one changes nothing.
        quint32 length = 0;
        Item value;
        if (!readUtf(name) || !readU8(mustUnderstand) || !readU32(length) || !readValue0(value))
            return false;
        packet.headers.push_back(
            PacketHeader{doc_.strings_[name], mustUnderstand != 0, Value(&doc_, value.tag, value.payload)});
    }

    quint16 bodyCount = 0;
    if (!readU16(bodyCount))
        return false;
    for (quint16 i = 0; i < bodyCount; ++i) {
        resetScope();
        quint32 target = 0;
        quint32 response = 0;
        quint32 length = 0;
        Item value;
        if (!readUtf(target) || !readUtf(response) || !readU32(length) || !readValue0(value))
            return false;
        packet.bodies.push_back(PacketBody{doc_.strings_[target], doc_.strings_[response],
                                           Value(&doc_, value.tag, value.payload)});
    }
    return true;
}

// The tables are reset once, before the loop, so a value may refer to containers of earlier ones.
// Values read before a failure stay in the list although the result is false.
bool Reader::readAmf0Values(std::vector<Value>& values) {
    resetScope();
    while (p_ < end_) {
        Item v;
        if (!readValue0(v))
            return false;
        values.push_back(Value(&doc_, v.tag, v.payload));
    }
    return true;
}

bool Reader::readAmf3Values(std::vector<Value>& values) {
    resetScope();
    while (p_ < end_) {
        Item v;
        if (!readValue3(v))
            return false;
        values.push_back(Value(&doc_, v.tag, v.payload));
    }
    return true;
}

// ---- AMF3 -----------------------------------------------------------------------------------------

bool Reader::readValue3(Item& out) {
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
        out = scalar(Type::Boolean, 0);
        return true;
    case M3True:
        out = scalar(Type::Boolean, 1);
        return true;
    case M3Integer: {
        quint32 u = 0;
        if (!readU29(u))
            return false;
        // Sign extended to 64 bits: the U29 0x1FFFFFFF becomes -1 and is stored as all ones.
        const qint32 v = u29Integer(u);
        out = scalar(Type::Integer, quint64(qint64(v)));
        return true;
    }
    case M3Double:
        out.tag = tagOf(Type::Double);
        return readDouble(out.payload);
    case M3String: {
        quint32 index = 0;
        if (!readString3(index))
            return false;
        out = scalar(Type::String, index);
        return true;
    }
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
        // Step back so that the error's offset names the marker itself.
        --p_;
        return fail(QStringLiteral("unknown AMF3 marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

// The low bit of the U29 tells inline text (the rest is the byte length) from a reference (the
// rest is the table index): 07 announces 3 bytes, 04 means entry 2. Either way the result is an
// index into the document's strings.
bool Reader::readString3(quint32& stringIndex) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1)) {
        const quint32 ref = u >> 1;
        if (ref >= strings_.size())
            return fail(
                QStringLiteral("string reference %1 beyond a table of %2").arg(ref).arg(strings_.size()));
        stringIndex = strings_[ref];
        return true;
    }
    const quint32 length = u >> 1;
    if (length == 0) {
        // The empty string is index 0 of the document and takes no number in strings_; adding it
        // would shift later references. readDynamicPairs3() tests for this 0 to find its end.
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

// Copies the item, so the result shares the container, date or text of the first occurrence. Its
// own tag decides the type, not the marker that preceded the reference.
bool Reader::readReference(quint32 index, Item& out) {
    if (index >= objects_.size())
        return fail(
            QStringLiteral("object reference %1 beyond a table of %2").arg(index).arg(objects_.size()));
    out = objects_[index];
    return true;
}

// XML text is numbered among the objects, not the strings, so it goes to objects_ and its
// references are looked up there.
bool Reader::readText3(Type type, Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 length = u >> 1;
    if (length > quint64(remaining()))
        return fail(QStringLiteral("XML of %1 bytes with %2 left").arg(length).arg(remaining()));
    out = scalar(type, addOwnString(detail::decodeUtf8(p_, length)));
    p_ += length;
    objects_.push_back(out);
    return true;
}

// An inline date uses nothing of the U29 but its low bit. The milliseconds go to the document's
// dates, the payload holds their index, and the date takes an object reference number.
bool Reader::readDate3(Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    quint64 bits = 0;
    if (!readDouble(bits))
        return false;
    double ms;
    std::memcpy(&ms, &bits, 8);
    doc_.dates_.push_back(ms);
    out = scalar(Type::Date, doc_.dates_.size() - 1);
    objects_.push_back(out);
    return true;
}

// The bytes are copied into the document, so the value does not depend on the input buffer
// afterwards.
bool Reader::readByteArray3(Item& out) {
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
    out = scalar(Type::ByteArray, doc_.bytes_.size() - 1);
    objects_.push_back(out);
    return true;
}

// The hot loop of a decode: the items of arrays and the members of objects, from item `first` on.
// Doubles, short string references and sealed objects by traits reference (what a Java server's
// lists are made of) are read right here, the members of such objects too, without a call per value.
// The cursor and the tables' bounds are kept in locals: every store into the document could otherwise
// alias the reader's own fields and force them to be read again. Reservations of the items read here
// are released lazily: nothing in between reserves.
bool Reader::readItems3(Container* c, quint32 first) {
    // On entry the container's items are allocated and count - first children are reserved. On
    // success that reservation is released and p_ stands after the last item.
    const quint32 count = c->count;
    quint8* const tags = c->items;
    quint64* const payloads = const_cast<quint64*>(c->payloads());
    const uchar* p = p_;
    const uchar* const end = end_;
    const quint32* strings = strings_.data();
    std::size_t stringCount = strings_.size();
    const TraitsEntry* traits = traits_.data();
    std::size_t traitsCount = traits_.size();
    // Reading a value may push to strings_ or traits_ and move their storage, so this must follow
    // each call that reads one. tags and payloads need no refresh, as they point into the arena.
    auto tablesMayHaveGrown = [&] {
        strings = strings_.data();
        stringCount = strings_.size();
        traits = traits_.data();
        traitsCount = traits_.size();
    };
    // Items before this index have had their reservation released. With 5 items of which only item
    // 2 is not a scalar, 3 are released at item 2 and the other 2 after the loop.
    quint32 settled = first;

    // One double or short string reference at p into tags[i]/payloads[i]; false for anything else.
    auto scalarFast = [&](quint8* tag, quint64* payload) {
        // Marker and 8 bytes must all be there; a shorter rest falls through to the general
        // reader, which reports it.
        if (end - p >= 9 && *p == M3Double) {
            *tag = tagOf(Type::Double);
            *payload = qFromBigEndian<quint64>(p + 1);
            p += 9;
            return true;
        }
        // Takes a reference whose U29 is a single byte: 06 04 gives entry 2. Inline strings,
        // longer U29s and indexes beyond the table are left to readString3().
        if (end - p >= 2 && *p == M3String && !(p[1] & U29OneByteStringReference) &&
            std::size_t(p[1] >> 1) < stringCount) {
            *tag = tagOf(Type::String);
            *payload = strings[p[1] >> 1];
            p += 2;
            return true;
        }
        return false;
    };

    for (quint32 i = first; i < count; ++i) {
        if (scalarFast(tags + i, payloads + i))
            continue;
        // Releases this item and the scalars before it first. Their bytes are read or about to be,
        // and still counting them would make a nested reserve() refuse genuine input.
        reserved_ -= (i + 1) - settled;
        settled = i + 1;
        // For example, 0A 09: the inline object bit is set and the inline traits bit clear, so the
        // traits entry is 9 >> 2 = 2.
        if (end - p >= 2 && *p == M3Object && (p[1] & U29TraitsReferenceMask) == U29TraitsReference &&
            std::size_t(p[1] >> 2) < traitsCount) {
            const TraitsEntry& t = traits[p[1] >> 2];
            // Dynamic and externalizable objects need more than their sealed members, so they fall
            // through to readObject3(), with p still at the marker.
            if (t.sealedOnly) {
                // Copied out: the members may add traits and move the table.
                const quint32 sealed = t.sealed;
                const quint32 record = t.record;
                p += 2;
                // The depth and the reservation are only taken for real when a member needs the
                // general reader; members read here need neither.
                if (objectDepth_ >= limits_.maxObjectDepth || reserved_ + sealed > quint64(end - p)) {
                    // Either condition makes enterObject() or reserve() fail, so this block ends
                    // in their error; p_ is set first to give it the right offset.
                    p_ = p;
                    if (!enterObject() || !reserve(sealed, "object"))
                        return false;
                }
                Container* child = newContainer(sealed, false);
                child->traits = record;
                tags[i] = tagOf(Type::Object);
                payloads[i] = quint64(reinterpret_cast<quintptr>(child));
                // Numbered before its members are read, as publish() does, so that references
                // inside them count it.
                objects_.push_back(Item{tags[i], payloads[i]});
                quint8* const childTags = child->items;
                quint64* const childPayloads = const_cast<quint64*>(child->payloads());
                quint32 j = 0;
                while (j < sealed && scalarFast(childTags + j, childPayloads + j))
                    ++j;
                // The member at j was no plain scalar. A recursive call reads from there on and
                // releases exactly the sealed - j reserved here, while the raised depth makes
                // objects inside it count as nested.
                if (j < sealed) {
                    ++objectDepth_;
                    reserved_ += sealed - j;
                    p_ = p;
                    if (!readItems3(child, j))
                        return false;
                    p = p_;
                    tablesMayHaveGrown();
                    --objectDepth_;
                }
                continue;
            }
        }
        // The general reader starts at the marker and leaves p_ after the value, from where the
        // local cursor goes on.
        p_ = p;
        Item value;
        if (!readValue3(value))
            return false;
        tags[i] = value.tag;
        payloads[i] = value.payload;
        p = p_;
        tablesMayHaveGrown();
    }
    reserved_ -= count - settled;
    p_ = p;
    return true;
}

// Pairs wait on the shared stack because their number is unknown until the empty key arrives. A
// key is pushed only after its value has been read, so pairs nested in that value have come and
// gone from the stack by then.
bool Reader::readDynamicPairs3(Pairs* pairs) {
    const qsizetype start = qsizetype(stack_.size());
    for (;;) {
        quint32 key = 0;
        if (!readString3(key))
            return false;
        if (key == 0)
            break;
        Item value;
        if (!readValue3(value))
            return false;
        stack_.push_back(scalar(Type::String, key));
        stack_.push_back(value);
    }
    movePairs(pairs, start);
    return true;
}

bool Reader::readArray3(Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 dense = u >> 1;
    // The dense items follow the associative part; the reservation holds for both.
    if (!enterCollection() || !reserve(dense, "array"))
        return false;
    // Room for pairs is always made: whether there is an associative part shows only after the
    // container has been allocated. Without one, the Pairs keeps a count of 0.
    Container* c = newContainer(dense, true);
    publish(objects_, out, tagOf(Type::Array, detail::PairsFlag), c);
    if (!readDynamicPairs3(const_cast<Pairs*>(detail::pairsOf(c))) || !readItems3(c))
        return false;
    --collectionDepth_;
    return true;
}

// The low bits choose the form: bit 0 clear is an object reference, 01 a traits reference with its
// index in u >> 2, and 11 inline traits. Sealed members come first, in the order of the traits'
// names, then the dynamic pairs.
bool Reader::readObject3(Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);

    // A copy, because traits_ may grow and move while the members are read.
    TraitsEntry traits;
    if ((u & 3) == 1) {
        const quint32 ref = u >> 2;
        if (ref >= traits_.size())
            return fail(
                QStringLiteral("traits reference %1 beyond a table of %2").arg(ref).arg(traits_.size()));
        traits = traits_[ref];
    } else if (!readTraits3(u, traits)) {
        return false;
    }
    if (traits.externalizable)
        return readExternal(traits.record, out);

    if (!enterObject() || !reserve(traits.sealed, "object"))
        return false;
    Container* c = newContainer(traits.sealed, traits.dynamic);
    c->traits = traits.record;
    publish(objects_, out, tagOf(Type::Object, traits.dynamic ? detail::PairsFlag : 0), c);
    if (!readItems3(c))
        return false;
    if (traits.dynamic && !readDynamicPairs3(const_cast<Pairs*>(detail::pairsOf(c))))
        return false;
    --objectDepth_;
    return true;
}

// Expects both low bits of u to be set. Bit 2 is externalizable, bit 3 dynamic, and the rest
// counts the sealed members: 0x23 is 100011 in binary, so two sealed members and neither flag.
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
        // A name takes at least its one-byte U29, so a larger count is refused before the loop.
        if (sealed > quint64(remaining()))
            return fail(
                QStringLiteral("traits of %1 members with %2 bytes left").arg(sealed).arg(remaining()));
        for (quint32 i = 0; i < sealed; ++i) {
            quint32 name = 0;
            if (!readString3(name))
                return false;
            record.nameStrings.push_back(name);
            record.traits.sealedNames.append(doc_.strings_[name]);
        }
    }
    // Taken from the record before it is moved into the document below.
    entry.sealed = quint32(record.nameStrings.size());
    entry.dynamic = record.traits.dynamic;
    entry.externalizable = record.traits.externalizable;
    entry.sealedOnly = !entry.dynamic && !entry.externalizable;
    doc_.traits_.push_back(std::move(record));
    entry.record = quint32(doc_.traits_.size() - 1);
    // The position in traits_ is the number used on the wire, entry.record the index in the
    // document. They differ, since the document begins with a record of its own and the reader
    // adds others.
    traits_.push_back(entry);
    return true;
}

// Gives an externalizable class a shape with one sealed member, so the wrapped value can be looked
// up by name. Externalizable traits arrive without names, which makes this member number 0. The
// cache lets wrappers that use the same wire traits share one record.
quint32 Reader::wrapperTraits(const char* memberName, quint32 wireTraits) {
    const auto found = wrappers_.constFind(wireTraits);
    if (found != wrappers_.constEnd())
        return *found;
    TraitsRecord record;
    record.traits = doc_.traits_[wireTraits].traits;
    const QString name = QString::fromLatin1(memberName);
    record.nameStrings.push_back(addOwnString(name));
    record.traits.sealedNames.append(name);
    doc_.traits_.push_back(std::move(record));
    const quint32 index = quint32(doc_.traits_.size() - 1);
    wrappers_.insert(wireTraits, index);
    return index;
}

// The content of an externalizable object has a layout known only to its class and no length, so
// an unknown class cannot be stepped over and ends the decode. wireTraits is a document index, not
// a reference number.
bool Reader::readExternal(quint32 wireTraits, Item& out) {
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

// The content is a single AMF3 value, stored as item 0. Reading it through readItems3() also
// releases the one child reserved here.
bool Reader::readWrapper(quint32 traits, Item& out) {
    if (!enterObject() || !reserve(1, "externalizable object"))
        return false;
    Container* c = newContainer(1, false);
    c->traits = traits;
    publish(objects_, out, tagOf(Type::Object), c);
    if (!readItems3(c))
        return false;
    --objectDepth_;
    return true;
}

// Collects a run of flag bytes up to the first with its high bit clear; the values they announce
// follow the whole run. 81 02 gives two bytes, with bit 0 set in the first and bit 1 in the
// second.
bool Reader::readFlags(std::vector<quint8>& flags) {
    quint8 b = 0;
    do {
        if (!readU8(b))
            return false;
        flags.push_back(b);
    } while (b & SmallMessageMoreFlags);
    return true;
}

// Bits from knownBits to 6 announce values that have no name here. They are still read, to move
// the cursor and to number the strings, objects and traits inside them that later references may
// use.
bool Reader::dropUnknown(quint8 flags, int knownBits) {
    for (int bit = knownBits; bit < 7; ++bit) {
        if (flags & (1 << bit)) {
            Item ignored;
            if (!readValue3(ignored))
                return false;
        }
    }
    return true;
}

bool Reader::readSmallMessage(char kind, Item& out) {
    // The message is a run of flags with its values, then a second one, then a third unless kind
    // is 'A'. The members are those fields that were actually sent.
    if (!enterObject())
        return false;
    // Published empty to take its reference number before any field is read; items and traits are
    // attached at the end, once the fields are known.
    Container* c = newContainer(0, false);
    publish(objects_, out, tagOf(Type::Object), c);

    struct Field {
        const char* name;
        Item value;
    };
    std::vector<Field> fields;
    // A name set twice keeps its first position and takes the later value: a clientId from the
    // second flag byte replaces one from the first.
    auto set = [&fields](const char* name, const Item& value) {
        for (Field& f : fields) {
            if (std::strcmp(f.name, name) == 0) {
                f.value = value;
                return;
            }
        }
        fields.push_back(Field{name, value});
    };
    // An id sent as bytes is shown as the UUID text, so both forms read alike.
    auto idText = [this](const Item& value) {
        if ((value.tag & detail::TypeMask) != quint8(Type::ByteArray))
            return value;
        return scalar(Type::String, addOwnString(detail::uuidText(doc_.bytes_[value.payload])));
    };

    // Indexed by bit number in the first flag byte: 0x11 announces body (bit 0) and then messageId
    // (bit 4).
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
                    Item value;
                    if (!readValue3(value))
                        return false;
                    set(baseNames[bit], value);
                }
            }
        } else if (i == 1) {
            known = 2;
            for (int bit = 0; bit < 2; ++bit) {
                if (flags[i] & (1 << bit)) {
                    Item value;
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
            // Both bits set correlationId, so if both are present the second value stays.
            for (int bit = 0; bit < 2; ++bit) {
                if (flags[i] & (1 << bit)) {
                    Item value;
                    if (!readValue3(value))
                        return false;
                    set("correlationId", bit == 0 ? value : idText(value));
                }
            }
        }
        if (!dropUnknown(flags[i], known))
            return false;
    }

    // 'K' has no named field in the third run, so its values are read and dropped; 'C' takes
    // operation from bit 0 of the first byte.
    if (kind != 'A') {
        flags.clear();
        if (!readFlags(flags))
            return false;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            int known = 0;
            if (kind == 'C' && i == 0) {
                known = 1;
                if (flags[i] & SmallMessageOperationFlag) {
                    Item value;
                    if (!readValue3(value))
                        return false;
                    set("operation", value);
                }
            }
            if (!dropUnknown(flags[i], known))
                return false;
        }
    }

    // Each message gets a record of its own, since its members depend on the flags sent.
    TraitsRecord record;
    record.traits.className = QString::fromLatin1(kind == 'K'   ? classnames::SmallAcknowledge
                                                  : kind == 'A' ? classnames::SmallAsync
                                                                : classnames::SmallCommand);
    record.traits.externalizable = true;
    const quint32 count = quint32(fields.size());
    if (count) {
        c->items = doc_.arena_.make<quint8>(detail::paddedTags(count) + std::size_t(count) * 8);
        c->count = count;
    }
    for (quint32 i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(fields[i].name);
        record.nameStrings.push_back(addOwnString(name));
        record.traits.sealedNames.append(name);
        store(c, i, fields[i].value);
    }
    doc_.traits_.push_back(std::move(record));
    c->traits = quint32(doc_.traits_.size() - 1);
    --objectDepth_;
    return true;
}

// Object vectors hold ordinary marked values and go through readItems3(); the other kinds are bare
// numbers of 8 or 4 bytes without markers.
bool Reader::readVector3(Type type, Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 count = u >> 1;
    quint8 fixed = 0;
    if (!readU8(fixed) || !enterCollection())
        return false;

    if (type == Type::VectorObject) {
        quint32 typeName = 0;
        if (!readString3(typeName) || !reserve(count, "vector"))
            return false;
        Container* c = newContainer(count, false);
        c->traits = typeName;
        publish(objects_, out, tagOf(type, fixed ? detail::KindFlag : 0), c);
        if (!readItems3(c))
            return false;
    } else {
        const quint64 width = type == Type::VectorDouble ? 8 : 4;
        // The exact size is known here, so one check on top of what open containers still need
        // covers the loop, whose reads cannot run short and are not tested. count is below 2^28,
        // so the 64-bit product cannot wrap.
        if (quint64(count) * width + reserved_ > quint64(remaining()))
            return fail(QStringLiteral("vector of %1 items with %2 bytes left").arg(count).arg(remaining()));
        Container* c = newContainer(count, false);
        publish(objects_, out, tagOf(type, fixed ? detail::KindFlag : 0), c);
        for (quint32 i = 0; i < count; ++i) {
            if (type == Type::VectorDouble) {
                quint64 bits = 0;
                readDouble(bits);
                store(c, i, scalar(Type::Double, bits));
            } else {
                quint32 v = 0;
                readU32(v);
                // FF FF FF FF is stored as 4294967295 in an unsigned vector and as -1 in a signed
                // one.
                store(c, i,
                      scalar(Type::Integer,
                             type == Type::VectorUint ? quint64(v) : quint64(qint64(qint32(v)))));
            }
        }
    }
    --collectionDepth_;
    return true;
}

bool Reader::readDictionary3(Item& out) {
    quint32 u = 0;
    if (!readU29(u))
        return false;
    if (!(u & 1))
        return readReference(u >> 1, out);
    const quint32 count = u >> 1;
    quint8 weak = 0;
    if (!readU8(weak))
        return false;
    // Key and value take at least one byte each, hence twice the count.
    if (!enterCollection() || !reserve(2 * quint64(count), "dictionary"))
        return false;
    // The entries are read as the positional items of a scratch container, then handed to the pairs.
    Container* c = newContainer(0, true);
    publish(objects_, out, tagOf(Type::Dictionary, detail::PairsFlag | (weak ? detail::KindFlag : 0)), c);
    if (count) {
        Container entries;
        // At most 2 * (2^28 - 1), which fits 32 bits. readItems3() needs the count to find the
        // payloads.
        entries.count = 2 * count;
        entries.items =
            doc_.arena_.make<quint8>(detail::paddedTags(entries.count) + std::size_t(entries.count) * 8);
        if (!readItems3(&entries))
            return false;
        Pairs* pairs = const_cast<Pairs*>(detail::pairsOf(c));
        // Pairs lay out 2 * count items just as a container does, key at 2i and value at 2i + 1,
        // so handing over the pointer is enough.
        pairs->items = entries.items;
        pairs->count = count;
    }
    --collectionDepth_;
    return true;
}

// ---- AMF0 -----------------------------------------------------------------------------------------

bool Reader::readUtf(quint32& stringIndex, bool longForm) {
    // The length is in bytes, 16 bits wide or 32 in the long form. AMF0 has no string references,
    // so strings_ is not touched. Empty text maps to index 0, which readPairs0() takes as the
    // possible end.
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

// Ends at an empty name followed by the end marker, the bytes 00 00 09. An empty name before
// anything else is an error, reported at the byte after the name.
bool Reader::readPairs0(Pairs* pairs) {
    const qsizetype start = qsizetype(stack_.size());
    for (;;) {
        quint32 key = 0;
        if (!readUtf(key))
            return false;
        if (key == 0) {
            quint8 marker = 0;
            if (!readU8(marker))
                return false;
            if (marker != M0ObjectEnd) {
                --p_;
                return fail(QStringLiteral("empty member name without the object end marker"));
            }
            break;
        }
        Item value;
        if (!readValue0(value))
            return false;
        stack_.push_back(scalar(Type::String, key));
        stack_.push_back(value);
    }
    movePairs(pairs, start);
    return true;
}

bool Reader::readStrictArray0(Item& out) {
    quint32 count = 0;
    if (!readU32(count))
        return false;
    if (!enterCollection() || !reserve(count, "array"))
        return false;
    Container* c = newContainer(count, false);
    publish(objects0_, out, tagOf(Type::Array, detail::Amf0Flag), c);
    for (quint32 i = 0; i < count; ++i) {
        // Released before the item is read, so that containers inside it can claim its bytes.
        --reserved_;
        Item value;
        if (!readValue0(value))
            return false;
        store(c, i, value);
    }
    --collectionDepth_;
    return true;
}

bool Reader::readValue0(Item& out) {
    if (p_ == end_)
        return truncated();
    const uchar marker = *p_++;
    switch (marker) {
    case M0Number:
        out.tag = tagOf(Type::Double);
        return readDouble(out.payload);
    case M0Boolean: {
        quint8 b = 0;
        if (!readU8(b))
            return false;
        out = scalar(Type::Boolean, b ? 1 : 0);
        return true;
    }
    case M0String:
    case M0LongString: {
        quint32 index = 0;
        if (!readUtf(index, marker == M0LongString))
            return false;
        out = scalar(Type::String, index);
        return true;
    }
    case M0Xml: {
        quint32 index = 0;
        if (!readUtf(index, true))
            return false;
        out = scalar(Type::XmlDocument, index);
        return true;
    }
    case M0Null:
        out = scalar(Type::Null);
        return true;
    case M0Undefined:
    case M0Unsupported:
        out = scalar(Type::Undefined);
        return true;
    // Unlike an AMF3 date it takes no reference number: objects0_ counts objects and arrays alone.
    // The time zone is read to get past it and then dropped.
    case M0Date: {
        quint64 bits = 0;
        quint16 timeZone = 0;
        if (!readDouble(bits) || !readU16(timeZone))
            return false;
        double ms;
        std::memcpy(&ms, &bits, 8);
        doc_.dates_.push_back(ms);
        out = scalar(Type::Date, doc_.dates_.size() - 1);
        return true;
    }
    case M0Reference: {
        quint16 ref = 0;
        if (!readU16(ref))
            return false;
        if (ref >= objects0_.size())
            return fail(
                QStringLiteral("object reference %1 beyond a table of %2").arg(ref).arg(objects0_.size()));
        out = objects0_[ref];
        return true;
    }
    case M0Object:
    case M0TypedObject: {
        // Record 0, the anonymous dynamic shape, serves objects without a class name.
        quint32 traits = 0;
        if (marker == M0TypedObject) {
            quint32 className = 0;
            if (!readUtf(className))
                return false;
            const QString name = doc_.strings_[className];
            // One dynamic record per class name lasts for the whole document, so objects of a
            // class share the traits number that MemberLookup compares.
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
        // AMF0 members are all kept as pairs, so the container itself has no items.
        Container* c = newContainer(0, true);
        c->traits = traits;
        publish(objects0_, out, tagOf(Type::Object, detail::Amf0Flag | detail::PairsFlag), c);
        if (!readPairs0(const_cast<Pairs*>(detail::pairsOf(c))))
            return false;
        --objectDepth_;
        return true;
    }
    case M0EcmaArray: {
        quint32 declared = 0;
        if (!readU32(declared) || !enterCollection())
            return false;
        Container* c = newContainer(0, true);
        Pairs* pairs = const_cast<Pairs*>(detail::pairsOf(c));
        // The declared count is recorded but neither reserved nor used as a bound; the entries run
        // until the end marker.
        pairs->declared = declared;
        publish(objects0_, out, tagOf(Type::Array, detail::Amf0Flag | detail::KindFlag | detail::PairsFlag),
                c);
        if (!readPairs0(pairs))
            return false;
        --collectionDepth_;
        return true;
    }
    case M0StrictArray:
        return readStrictArray0(out);
    case M0SwitchToAmf3:
        // The AMF3 tables carry on from an earlier switch in the same scope, and the depth
        // counters include the AMF0 containers around this value.
        return readValue3(out);
    default:
        --p_;
        return fail(QStringLiteral("unsupported AMF0 marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

} // namespace amf
