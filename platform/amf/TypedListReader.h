#pragma once

#include "amf/ClassNames.h"
#include "amf/Markers.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace amf {

// One numeric member of an object as the list reader found it: a double or an integer, else absent.
struct ListNumber {
    double value;
    bool isNumber;
};

// The three members a list reader looks for in each object, by name: two numbers and a text.
struct ListMembers {
    const char* first;
    const char* second;
    const char* text;
};

namespace detail {

// What does not depend on the sink: the cursor, the reference tables (strings, traits, objects),
// skipping values and learning each object shape's members.
class ListReaderBase {
public:
    bool atEnd() const { return p_ == end_; }

protected:
    ListReaderBase(const uchar* begin, const uchar* end, const ListMembers& members)
        : p_(begin), end_(end), members_(members) {}

    struct Text {
        const uchar* bytes = nullptr;
        quint32 length = 0;
        bool is(const char* literal) const {
            const std::size_t n = std::strlen(literal);
            return length == n && std::memcmp(bytes, literal, n) == 0;
        }
    };
    static constexpr quint32 Empty = std::numeric_limits<quint32>::max();

    // What each sealed member of a shape is: one of the three members looked for, or something else.
    enum Field : quint8 { First, Second, TextField, Other };
    struct Shape {
        quint32 className = Empty;
        std::vector<quint32> sealed; // member names, as string table indices
        bool dynamic = false;
        bool externalizable = false;
        std::vector<Field> plan; // per sealed member, made when the shape first carries an object
        bool planned = false;
        // Objects of this shape may take the quick road: the three members as sealed members and
        // nothing else, or dynamic members only.
        enum : quint8 { No, Sealed, Dynamic } quick = No;
        // Where an object of this shape held its three members, learnt from the first quick one:
        // writers repeat the same bytes, so the next objects are checked against it byte by byte.
        struct Layout {
            quint8 size = 0;   // bytes of the whole object; 0 before it is learnt
            quint8 keyAt[3];   // offset of each member's key (dynamic shapes)
            quint8 keyByte[3]; // the key, a one-byte string reference
            quint8 valueAt[3]; // offset of each member's value marker
            Field field[3];
            quint8 fieldAt[3]; // offset of each field's value marker, by Field
        } layout;
    };

    // Nesting followed before declining; the general decoder then applies its own limits.
    static constexpr int MaxDepth = 32;

    Q_ALWAYS_INLINE bool u8(quint8& v) {
        if (p_ == end_)
            return false;
        v = *p_++;
        return true;
    }
    Q_ALWAYS_INLINE bool u16(quint16& v) {
        if (end_ - p_ < 2)
            return false;
        v = qFromBigEndian<quint16>(p_);
        p_ += 2;
        return true;
    }
    Q_ALWAYS_INLINE bool u32(quint32& v) {
        if (end_ - p_ < 4)
            return false;
        v = qFromBigEndian<quint32>(p_);
        p_ += 4;
        return true;
    }
    Q_ALWAYS_INLINE bool number(double& v) {
        if (end_ - p_ < 8)
            return false;
        const quint64 bits = qFromBigEndian<quint64>(p_);
        std::memcpy(&v, &bits, sizeof v);
        p_ += 8;
        return true;
    }
    Q_ALWAYS_INLINE bool u29(quint32& value) {
        quint32 result = 0;
        for (int i = 0; i < 3; ++i) {
            if (p_ == end_)
                return false;
            const uchar b = *p_++;
            if (!(b & U29More)) {
                value = (result << 7) | b;
                return true;
            }
            result = (result << 7) | (b & U29Bits);
        }
        if (p_ == end_)
            return false;
        value = (result << 8) | *p_++;
        return true;
    }
    // A string: its index in the string table, or Empty for "" (which the table never holds).
    Q_ALWAYS_INLINE bool string(quint32& index) {
        quint32 u = 0;
        if (!u29(u))
            return false;
        if (!(u & 1)) {
            index = u >> 1;
            return index < strings_.size();
        }
        const quint32 length = u >> 1;
        if (length == 0) {
            index = Empty;
            return true;
        }
        if (quint64(end_ - p_) < length)
            return false;
        strings_.push_back(Text{p_, length});
        p_ += length;
        index = quint32(strings_.size() - 1);
        return true;
    }
    bool is(quint32 index, const char* literal) const {
        return index != Empty && strings_[index].is(literal);
    }
    bool utf0(Text& text) {
        quint16 n = 0;
        if (!u16(n) || end_ - p_ < n)
            return false;
        text = Text{p_, n};
        p_ += n;
        return true;
    }
    // A one-byte U29 string reference to an entry of the table.
    Q_ALWAYS_INLINE bool oneByteStringReference(uchar b) const {
        return (b & U29OneByteStringReference) == 0 && quint32(b >> 1) < strings_.size();
    }

    // After an object marker whose U29 says "not a reference": the shape, inline or from the table.
    bool shapeOf(quint32 u, quint32& shape);
    bool skipValue(int depth);
    bool skipObjectBody(quint32 shape, int depth);
    const std::vector<Field>& planOf(quint32 shape);
    Field fieldOf(quint32 index);
    // The list wrappers, whose content is one value.
    bool isWrapper(const Shape& s) const {
        return s.externalizable &&
               (is(s.className, classnames::ArrayCollection) || is(s.className, classnames::ObjectProxy));
    }
    // The shared text of a string of this reply, made once.
    Q_ALWAYS_INLINE const QString& text(quint32 index) {
        if (index < texts_.size() && texts_[index].made)
            return texts_[index].text;
        return makeText(index);
    }
    const QString& makeText(quint32 index);
    // A big-endian double from the wire, one bswap: Qt's helpers stay out-of-line calls at -O2, one a
    // double.
    static Q_ALWAYS_INLINE double wireDouble(const uchar* bytes) {
        quint64 bits;
        std::memcpy(&bits, bytes, sizeof bits);
#if defined(__GNUC__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        return std::bit_cast<double>(__builtin_bswap64(bits));
#else
        return std::bit_cast<double>(qFromBigEndian(bits));
#endif
    }

    const uchar* p_;
    const uchar* end_;
    ListMembers members_;
    std::vector<Text> strings_;
    std::vector<Shape> shapes_;
    // The traits table: each entry's shape. Writers that send the anonymous dynamic shape inline with
    // every object (instead of by reference) make one entry per object, all of that one shape.
    std::vector<quint32> traits_;
    quint32 anonymousDynamic_ = Empty;
    quint32 objects_ = 0;
    struct Made {
        QString text;
        bool made = false;
    };
    std::vector<Made> texts_;    // per string table entry
    std::vector<quint8> fields_; // per string table entry: Field + 1, 0 before it is known
    static inline const QString none;
};

} // namespace detail

// Reads a list of typed objects straight from AMF3 bytes into the caller's sink, without a general
// value tree: each object's two numeric members and its text member (named by ListMembers) go to
// the sink; objects that repeat one shape and one byte layout (what every server sends) are read in
// one tight loop, each text made once per reply and shared. It follows the reference tables exactly
// (strings, traits, objects), so that everything it accepts means what the general decoder makes of
// it; on anything it does not expect (other value kinds, references between objects, malformed
// bytes) it declines, returning false, and the caller takes the general path, which also reports
// what is malformed. It never fails on its own. The sink may have been given objects before a
// decline. What a sink offers (copied into the reader, so a handle to the caller's storage):
//   void reserve(std::size_t n);  // at most n objects follow
//   void object(ListNumber first, ListNumber second, const QString& text);  // a null text: none
// and, for runs of objects of one layout (both numbers doubles, the text a reference), taken a block
// at a time rather than one by one:
//   using Label = ...;                         // what a text becomes in the sink, copied per object
//   Label label(const QString& text);          // made once per text and run
//   static Item make(double first, double second, Label label);  // Item: whatever the sink keeps
//   template <class Make> void append(std::size_t n, const Make& make);  // make(0) .. make(n - 1)
template <class Sink> class TypedListReader : public detail::ListReaderBase {
public:
    // The sink is kept by value: a small handle (a reference to where the objects go), so that the
    // run reaches it with one load less.
    TypedListReader(const uchar* begin, const uchar* end, const ListMembers& members, Sink sink)
        : ListReaderBase(begin, end, members), sink_(sink) {}

    // A whole reply packet: one body, an AcknowledgeMessage (or its small form) to an onResult target,
    // its body a list.
    bool readReply();
    // One AMF3 value at the current position: an array of objects, or one wrapped in an
    // ArrayCollection or ObjectProxy.
    bool readList(int depth = 0);

private:
    // The small form of an acknowledgement, after its traits.
    bool readSmallAcknowledge();
    bool readObjects(quint32 count, int depth);
    // These take the sink as an argument rather than reaching it through the reader for every object.
    Q_ALWAYS_INLINE bool quickObject(Sink& sink);
    // After a quick object: the following objects of the very same bytes form (shape by the same
    // one-byte traits reference, learnt layout), at most `remaining`; returns how many it read.
    quint32 quickRun(quint32 remaining, Sink& sink);
    // `members` is where the object's members begin, after its marker and traits.
    bool learnObject(Shape& s, const uchar* members, Sink& sink);

    Sink sink_;
};

template <class Sink> bool TypedListReader<Sink>::quickObject(Sink& sink) {
    // The longest quick object: marker, traits, three keys and values, the end of the members.
    if (end_ - p_ < 40)
        return false;
    const uchar* q = p_;
    if (q[0] != M3Object)
        return false;
    // An inline object whose shape is a one-byte reference, or the anonymous dynamic shape inline.
    quint32 index = 0;
    if ((q[1] & U29TraitsReferenceMask) == U29TraitsReference) {
        const quint32 ref = q[1] >> 2;
        if (ref >= traits_.size())
            return false;
        index = traits_[ref];
        q += 2;
    } else if (q[1] == Amf3AnonymousDynamicTraits && q[2] == Amf3EmptyString && anonymousDynamic_ != Empty) {
        index = anonymousDynamic_;
        q += 3;
    } else {
        return false;
    }
    Shape& s = shapes_[index];
    if (!s.planned || s.quick == Shape::No)
        return false;
    const Shape::Layout& l = s.layout;
    if (l.size == 0)
        return learnObject(s, q, sink);
    // Same bytes as the learnt object where keys and markers stand: two doubles and a text reference.
    // (Scalars, not an array indexed by field: a wide reload of small stores stalls.)
    const uchar* f = q + l.fieldAt[First];
    const uchar* a = q + l.fieldAt[Second];
    const uchar* t = q + l.fieldAt[TextField];
    if (f[0] != M3Double || a[0] != M3Double || t[0] != M3String || !oneByteStringReference(t[1]))
        return learnObject(s, q, sink);
    if (s.quick == Shape::Dynamic &&
        (q[l.keyAt[0]] != l.keyByte[0] || q[l.keyAt[1]] != l.keyByte[1] || q[l.keyAt[2]] != l.keyByte[2]))
        return learnObject(s, q, sink);
    const QString* label = &text(t[1] >> 1);
    if (s.quick == Shape::Dynamic && q[l.size - 1] != Amf3EmptyString)
        return learnObject(s, q, sink);
    if (q - p_ == 3)
        traits_.push_back(index);
    p_ = q + l.size;
    ++objects_;
    sink.object(ListNumber{wireDouble(f + 1), true}, ListNumber{wireDouble(a + 1), true}, *label);
    return true;
}

// Flattened: otherwise the sink's append stays an out-of-line call per object, a third of the run's
// work.
template <class Sink>
#if defined(__GNUC__)
__attribute__((flatten))
#endif
quint32
TypedListReader<Sink>::quickRun(quint32 remaining, Sink& sink) {
    const uchar* p = p_;
    if (remaining == 0 || end_ - p < 2 || p[0] != M3Object ||
        (p[1] & U29TraitsReferenceMask) != U29TraitsReference)
        return 0;
    const quint32 ref = p[1] >> 2;
    if (ref >= traits_.size())
        return 0;
    const Shape& s = shapes_[traits_[ref]];
    if (!s.planned || s.quick == Shape::No || s.layout.size == 0)
        return 0;
    // Exactly the checks of quickObject, hoisted: a run only reads references, so neither the string
    // nor the traits table changes inside it.
    const Shape::Layout& l = s.layout;
    const uchar header = p[1];
    const std::size_t step = 2 + std::size_t(l.size);
    const std::size_t fAt = 2 + std::size_t(l.fieldAt[First]);
    const std::size_t aAt = 2 + std::size_t(l.fieldAt[Second]);
    const std::size_t tAt = 2 + std::size_t(l.fieldAt[TextField]);
    const bool dynamic = s.quick == Shape::Dynamic;
    const std::size_t k0 = 2 + std::size_t(l.keyAt[0]), k1 = 2 + std::size_t(l.keyAt[1]),
                      k2 = 2 + std::size_t(l.keyAt[2]);
    const uchar b0 = l.keyByte[0], b1 = l.keyByte[1], b2 = l.keyByte[2];
    const quint32 strings = quint32(strings_.size());
    // One-byte references reach 64 strings; their labels, made once per run.
    if (texts_.size() < strings_.size())
        texts_.resize(strings_.size());
    // The object's first two bytes, and the text's marker with the reference's form bit, as read
    // in pairs: the bytes in memory order, whatever the machine's.
    const auto pair = [](const uchar* at) {
        quint16 v;
        std::memcpy(&v, at, sizeof v);
        return quint32(qFromLittleEndian(v));
    };
    const quint32 head = quint32(M3Object) | quint32(header) << 8;
    const quint32 textMask = 0xff | quint32(U29OneByteStringReference) << 8;
    typename Sink::Label labels[64];
    quint64 labelled = 0;
    // Blocks of objects: the bytes checked to hold the whole block, so no object needs its own
    // bound check, and the block's places taken at once, so no object is appended alone.
    constexpr std::size_t Block = 64;
    quint32 n = 0;
    while (n < remaining) {
        const std::size_t block = std::min({std::size_t(remaining - n), std::size_t(end_ - p) / step, Block});
        if (block == 0)
            break;
        const uchar* const first = p;
        std::size_t k = 0;
        for (; k < block; ++k, p += step) {
            const uchar r = p[tAt + 1];
            // One branch for the markers and the reference's form (pairs of bytes read at once); the
            // shape's bytes are those of the first object of the run.
            if (((pair(p) ^ head) | (p[fAt] ^ M3Double) | (p[aAt] ^ M3Double) |
                 ((pair(p + tAt) & textMask) ^ M3String)) != 0)
                break;
            if (dynamic && (p[k0] != b0 || p[k1] != b1 || p[k2] != b2 || p[step - 1] != Amf3EmptyString))
                break;
            // A reference is checked against the table when its label is made: the labels made
            // are those of entries of the table.
            const unsigned index = r >> 1;
            if (!(labelled & (quint64(1) << index))) [[unlikely]] {
                if (index >= strings)
                    break;
                labels[index] = sink.label(text(index));
                labelled |= quint64(1) << index;
            }
        }
        sink.append(k, [&](std::size_t i) {
            const uchar* const q = first + i * step;
            return Sink::make(wireDouble(q + fAt + 1), wireDouble(q + aAt + 1), labels[q[tAt + 1] >> 1]);
        });
        n += quint32(k);
        if (k < block)
            break;
    }
    p_ = p;
    objects_ += n;
    return n;
}

// An object of a quick shape read member by member: doubles, nulls and one-byte text references only.
// The first such object of a shape whose members are a double, a double and a text gives its layout.
template <class Sink> bool TypedListReader<Sink>::learnObject(Shape& s, const uchar* members, Sink& sink) {
    const uchar* const start = members;
    const uchar* q = start;
    ListNumber values[2] = {{0, false}, {0, false}};
    const QString* label = &none;
    unsigned seen = 0;
    Shape::Layout l;
    bool regular = true; // two doubles and a text, the layout worth keeping
    const auto value = [&](int k, Field field) -> bool {
        if (field == Other || (seen & (1u << field)))
            return false;
        seen |= 1u << field;
        l.field[k] = field;
        l.valueAt[k] = quint8(q - start);
        if (field == TextField) {
            if (q[0] == M3String && oneByteStringReference(q[1])) {
                label = &text(q[1] >> 1);
                q += 2;
                return true;
            }
            if (q[0] == M3Null) {
                regular = false;
                ++q;
                return true;
            }
            return false;
        }
        if (q[0] == M3Double) {
            values[field] = ListNumber{wireDouble(q + 1), true};
            q += 9;
            return true;
        }
        if (q[0] == M3Null) {
            regular = false;
            ++q;
            return true;
        }
        return false;
    };
    int count = 0;
    if (s.quick == Shape::Sealed) {
        for (; count < 3; ++count)
            if (!value(count, s.plan[std::size_t(count)]))
                return false;
    } else {
        for (; count < 3 && *q != Amf3EmptyString; ++count) {
            if (!oneByteStringReference(q[0]))
                return false;
            l.keyAt[count] = quint8(q - start);
            l.keyByte[count] = q[0];
            const Field f = fieldOf(q[0] >> 1);
            ++q;
            if (!value(count, f))
                return false;
        }
        if (*q != Amf3EmptyString)
            return false;
        ++q;
    }
    if (regular && count == 3 && s.layout.size == 0) {
        l.size = quint8(q - start);
        for (int k = 0; k < 3; ++k)
            l.fieldAt[l.field[k]] = l.valueAt[k];
        s.layout = l;
    }
    if (start - p_ == 3)
        traits_.push_back(quint32(&s - shapes_.data()));
    p_ = q;
    ++objects_;
    sink.object(values[First], values[Second], *label);
    return true;
}

template <class Sink> bool TypedListReader<Sink>::readObjects(quint32 count, int depth) {
    if (count > quint64(end_ - p_) || depth > MaxDepth)
        return false;
    // An object that the sink keeps takes at least four bytes (marker, traits, an integer member):
    // hostile counts reserve no more than the bytes can fill.
    Sink sink = sink_;
    sink.reserve(std::size_t(std::min<quint64>(count, quint64(end_ - p_) / 4)));
    for (quint32 i = 0; i < count; ++i) {
        if (quickObject(sink)) {
            i += quickRun(count - i - 1, sink);
            continue;
        }
        quint8 marker = 0;
        quint32 u = 0;
        quint32 shape = 0;
        // An element that is no inline object (a reference, a wrapper, anything else) is left to the
        // general decoder.
        if (!u8(marker) || marker != M3Object || !u29(u) || !(u & 1) || !shapeOf(u, shape))
            return false;
        ++objects_;
        if (shapes_[shape].externalizable)
            return false;
        const std::vector<Field>& plan = planOf(shape);
        bool found[3] = {};
        ListNumber numbers[2] = {{0, false}, {0, false}};
        const QString* label = &none;
        // One member's value into the field it fills.
        auto member = [&](Field field) -> bool {
            if (field == Other || found[field])
                return skipValue(depth + 2);
            found[field] = true;
            if (p_ == end_)
                return false;
            const uchar m = *p_;
            if (field == TextField) {
                if (m == M3String) {
                    ++p_;
                    quint32 index = 0;
                    if (!string(index))
                        return false;
                    label = index == Empty ? &none : &text(index);
                    return true;
                }
                // XML reads as text in the general reader; not worth a copy of that here.
                if (m == M3XmlDocument || m == M3Xml)
                    return false;
                return skipValue(depth + 2);
            }
            if (m == M3Double) {
                ++p_;
                double v = 0;
                if (!number(v))
                    return false;
                numbers[field] = ListNumber{v, true};
            } else if (m == M3Integer) {
                ++p_;
                quint32 w = 0;
                if (!u29(w))
                    return false;
                numbers[field] = ListNumber{double(u29Integer(w)), true};
            } else if (!skipValue(depth + 2)) {
                return false;
            }
            return true;
        };
        for (const Field f : plan)
            if (!member(f))
                return false;
        if (shapes_[shape].dynamic) {
            for (;;) {
                quint32 key = 0;
                if (!string(key))
                    return false;
                if (key == Empty)
                    break;
                if (!member(fieldOf(key)))
                    return false;
            }
        }
        sink.object(numbers[First], numbers[Second], *label);
    }
    return true;
}

template <class Sink> bool TypedListReader<Sink>::readList(int depth) {
    if (depth > 2)
        return false;
    quint8 marker = 0;
    quint32 u = 0;
    if (!u8(marker) || !u29(u) || !(u & 1))
        return false;
    if (marker == M3Array) {
        ++objects_;
        // No associative part: a list of objects has none.
        if (p_ == end_ || *p_ != Amf3EmptyString)
            return false;
        ++p_;
        return readObjects(u >> 1, depth + 1);
    }
    if (marker != M3Object)
        return false;
    quint32 shape = 0;
    if (!shapeOf(u, shape))
        return false;
    if (!isWrapper(shapes_[shape]))
        return false;
    ++objects_;
    return readList(depth + 1);
}

template <class Sink> bool TypedListReader<Sink>::readSmallAcknowledge() {
    // Three groups (the message's, the async message's, the acknowledgement's): flag bytes, each with
    // seven bits of which values follow and a high bit for "another flag byte", then those values. The
    // body is the first value of the first group.
    bool haveBody = false;
    for (int group = 0; group < 3; ++group) {
        quint8 flags[8];
        int n = 0;
        quint8 b = 0;
        do {
            if (n == 8 || !u8(b))
                return false;
            flags[n++] = b;
        } while (b & SmallMessageMoreFlags);
        for (int i = 0; i < n; ++i) {
            for (int bit = 0; bit < 7; ++bit) {
                if (!(flags[i] & (1 << bit)))
                    continue;
                if (group == 0 && i == 0 && bit == 0) {
                    if (!readList(1))
                        return false;
                    haveBody = true;
                } else if (!skipValue(1)) {
                    return false;
                }
            }
        }
    }
    return haveBody;
}

template <class Sink> bool TypedListReader<Sink>::readReply() {
    quint16 version = 0, headers = 0, bodies = 0;
    Text target, response;
    quint32 length = 0;
    quint8 marker = 0;
    if (!u16(version) || (version != 0 && version != 3) || !u16(headers) || headers != 0 || !u16(bodies) ||
        bodies != 1 || !utf0(target) || !utf0(response) || !u32(length) || !u8(marker) ||
        marker != M0SwitchToAmf3)
        return false;
    static constexpr char onResult[] = "/onResult";
    const quint32 suffix = sizeof onResult - 1;
    if (target.length < suffix || std::memcmp(target.bytes + target.length - suffix, onResult, suffix) != 0)
        return false;
    quint32 u = 0;
    quint32 shape = 0;
    if (!u8(marker) || marker != M3Object || !u29(u) || !(u & 1) || !shapeOf(u, shape))
        return false;
    ++objects_;
    // Copies: reading the members below may add shapes and move the table.
    const Shape message = shapes_[shape];
    if (message.externalizable && is(message.className, classnames::SmallAcknowledge))
        return readSmallAcknowledge() && atEnd();
    if (message.externalizable || !is(message.className, classnames::AcknowledgeMessage))
        return false;
    bool haveBody = false;
    auto member = [&](quint32 name) {
        if (is(name, "body") && !haveBody) {
            haveBody = true;
            return readList(1);
        }
        return skipValue(1);
    };
    for (const quint32 name : message.sealed)
        if (!member(name))
            return false;
    if (message.dynamic) {
        for (;;) {
            quint32 key = 0;
            if (!string(key))
                return false;
            if (key == Empty)
                break;
            if (!member(key))
                return false;
        }
    }
    return haveBody && atEnd();
}

} // namespace amf
