#include "business/PointListReader.h"

#include "amf/ClassNames.h"
#include "amf/Decode.h"
#include "amf/Interned.h"
#include "amf/MemberLookup.h"
#include "amf/Utf8.h"
#include "amf/Value.h"

#include <QtEndian>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

std::atomic<quint64> directReplyCount{0};

// Reads a point list straight from AMF3 bytes. It follows the reference tables exactly (strings,
// traits, objects), so that everything it accepts means what the general decoder makes of it; on
// anything it does not expect it declines (returns false) and the caller takes the general path,
// which also reports what is malformed. It never fails on its own.
class FastPointReader {
public:
    FastPointReader(const uchar* begin, const uchar* end) : p_(begin), end_(end) {}

    bool atEnd() const { return p_ == end_; }

    // A whole reply packet: one body, an AcknowledgeMessage to an onResult target, its body a list.
    bool readReply(PointList& out);
    // One AMF3 value at the current position: an array of points, or one wrapped in an
    // ArrayCollection or ObjectProxy.
    bool readList(PointList& out, int depth = 0);
    // The small form of an acknowledgement, after its traits.
    bool readSmallAcknowledge(PointList& out);

private:
    struct Text {
        const uchar* bytes = nullptr;
        quint32 length = 0;
        bool is(const char* literal) const {
            const std::size_t n = std::strlen(literal);
            return length == n && std::memcmp(bytes, literal, n) == 0;
        }
    };
    static constexpr quint32 Empty = std::numeric_limits<quint32>::max();

    // What each sealed member of a point shape is: one of the three fields or something else.
    enum Field : quint8 { Frequency, Amplitude, AlertLevel, Other };
    struct Shape {
        quint32 className = Empty;
        std::vector<quint32> sealed; // member names, as string table indices
        bool dynamic = false;
        bool externalizable = false;
        std::vector<Field> plan; // per sealed member, made when the shape first carries a point
        bool planned = false;
        // Points of this shape may take the quick road: the three fields as sealed members and
        // nothing else, or dynamic members only.
        enum : quint8 { No, Sealed, Dynamic } quick = No;
        // Where a point of this shape held its three fields, learnt from the first quick one:
        // writers repeat the same bytes, so the next points are checked against it byte by byte.
        struct Layout {
            quint8 size = 0;   // bytes of the whole point; 0 before it is learnt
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
    Q_ALWAYS_INLINE bool skip(quint64 n) {
        if (quint64(end_ - p_) < n)
            return false;
        p_ += n;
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
            if (!(b & 0x80)) {
                value = (result << 7) | b;
                return true;
            }
            result = (result << 7) | (b & 0x7F);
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

    // After an object marker whose U29 says "not a reference": the shape, inline or from the table.
    bool shapeOf(quint32 u, quint32& shape);
    bool skipValue(int depth);
    bool skipObjectBody(quint32 shape, int depth);
    bool readPoints(quint32 count, PointList& out, int depth);
    const std::vector<Field>& planOf(quint32 shape);
    Field fieldOf(quint32 index);
    // The shared text of an alert level, made once per string of this reply.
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
    Q_ALWAYS_INLINE bool quickPoint(PointList& out);
    // After a quick point: the following points of the very same bytes form (shape by the same
    // one-byte traits reference, learnt layout), at most `remaining`; returns how many it read.
    quint32 quickRun(quint32 remaining, PointList& out);
    // `members` is where the point's members begin, after its marker and traits.
    bool learnPoint(Shape& s, const uchar* members, PointList& out);

    const uchar* p_;
    const uchar* end_;
    std::vector<Text> strings_;
    std::vector<Shape> shapes_;
    // The traits table: each entry's shape. Writers that send the anonymous dynamic shape inline with
    // every point (instead of by reference) make one entry per point, all of that one shape.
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

bool FastPointReader::shapeOf(quint32 u, quint32& shape) {
    if ((u & 3) == 1) {
        const quint32 ref = u >> 2;
        if (ref >= traits_.size())
            return false;
        shape = traits_[ref];
        return true;
    }
    Shape s;
    s.externalizable = (u & 4) != 0;
    s.dynamic = (u & 8) != 0;
    if (!string(s.className))
        return false;
    if (!s.externalizable) {
        const quint32 sealed = u >> 4;
        if (sealed > quint64(end_ - p_))
            return false;
        s.sealed.resize(sealed);
        for (quint32& name : s.sealed)
            if (!string(name))
                return false;
    }
    const bool anonymousDynamic = s.className == Empty && s.dynamic && !s.externalizable && s.sealed.empty();
    if (anonymousDynamic && anonymousDynamic_ != Empty) {
        shape = anonymousDynamic_;
    } else {
        shapes_.push_back(std::move(s));
        shape = quint32(shapes_.size() - 1);
        if (anonymousDynamic)
            anonymousDynamic_ = shape;
    }
    traits_.push_back(shape);
    return true;
}

bool FastPointReader::skipObjectBody(quint32 shape, int depth) {
    const Shape& s = shapes_[shape];
    if (s.externalizable) {
        // Only the wrappers, whose content is one value; the general decoder knows the rest.
        if (!is(s.className, amf::classnames::ArrayCollection) &&
            !is(s.className, amf::classnames::ObjectProxy))
            return false;
        return skipValue(depth + 1);
    }
    const bool dynamic = s.dynamic;
    for (std::size_t i = 0, n = s.sealed.size(); i < n; ++i)
        if (!skipValue(depth + 1))
            return false;
    if (!dynamic)
        return true;
    for (;;) {
        quint32 key = 0;
        if (!string(key))
            return false;
        if (key == Empty)
            return true;
        if (!skipValue(depth + 1))
            return false;
    }
}

bool FastPointReader::skipValue(int depth) {
    if (depth > MaxDepth)
        return false;
    quint8 marker = 0;
    if (!u8(marker))
        return false;
    quint32 u = 0;
    switch (marker) {
    case 0x00: // undefined
    case 0x01: // null
    case 0x02: // false
    case 0x03: // true
        return true;
    case 0x04: // integer
        return u29(u);
    case 0x05: // double
        return skip(8);
    case 0x06: // string
        return string(u);
    case 0x07: // XML document
    case 0x0B: // XML
    case 0x0C: // byte array
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        return skip(u >> 1);
    case 0x08: // date
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        return skip(8);
    case 0x09: { // array
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        for (;;) {
            quint32 key = 0;
            if (!string(key))
                return false;
            if (key == Empty)
                break;
            if (!skipValue(depth + 1))
                return false;
        }
        const quint32 dense = u >> 1;
        if (dense > quint64(end_ - p_))
            return false;
        for (quint32 i = 0; i < dense; ++i)
            if (!skipValue(depth + 1))
                return false;
        return true;
    }
    case 0x0A: { // object
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        quint32 shape = 0;
        if (!shapeOf(u, shape))
            return false;
        ++objects_;
        return skipObjectBody(shape, depth);
    }
    default: // vectors, dictionaries, unknown markers
        return false;
    }
}

const std::vector<FastPointReader::Field>& FastPointReader::planOf(quint32 shape) {
    Shape& s = shapes_[shape];
    if (!s.planned) {
        s.planned = true;
        // The first sealed member of a name is the one a lookup finds.
        s.plan.assign(s.sealed.size(), Other);
        bool seen[3] = {};
        int fields = 0;
        for (std::size_t i = 0; i < s.sealed.size(); ++i) {
            const Field f = s.sealed[i] == Empty ? Other : fieldOf(s.sealed[i]);
            if (f != Other && !seen[f]) {
                seen[f] = true;
                s.plan[i] = f;
                ++fields;
            }
        }
        if (!s.externalizable && !s.dynamic && s.sealed.size() == 3 && fields == 3)
            s.quick = Shape::Sealed;
        else if (!s.externalizable && s.dynamic && s.sealed.empty())
            s.quick = Shape::Dynamic;
    }
    return s.plan;
}

FastPointReader::Field FastPointReader::fieldOf(quint32 index) {
    if (index >= fields_.size())
        fields_.resize(strings_.size());
    quint8& f = fields_[index];
    if (f == 0) {
        const Text& t = strings_[index];
        f = quint8(1 + (t.is("frequency")    ? Frequency
                        : t.is("amplitude")  ? Amplitude
                        : t.is("alertLevel") ? AlertLevel
                                             : Other));
    }
    return Field(f - 1);
}

bool FastPointReader::quickPoint(PointList& out) {
    // The longest quick point: marker, traits, three keys and values, the end of the members.
    if (end_ - p_ < 40)
        return false;
    const uchar* q = p_;
    if (q[0] != 0x0A)
        return false;
    // An inline object whose shape is a one-byte reference, or the anonymous dynamic shape inline.
    quint32 index = 0;
    if ((q[1] & 0x83) == 0x01) {
        const quint32 ref = q[1] >> 2;
        if (ref >= traits_.size())
            return false;
        index = traits_[ref];
        q += 2;
    } else if (q[1] == 0x0B && q[2] == 0x01 && anonymousDynamic_ != Empty) {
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
        return learnPoint(s, q, out);
    // Same bytes as the learnt point where keys and markers stand: two doubles and a text reference.
    // (Scalars, not an array indexed by field: a wide reload of small stores stalls.)
    const uchar* f = q + l.fieldAt[Frequency];
    const uchar* a = q + l.fieldAt[Amplitude];
    const uchar* t = q + l.fieldAt[AlertLevel];
    if (f[0] != 0x05 || a[0] != 0x05 || t[0] != 0x06 || (t[1] & 0x81) != 0 ||
        quint32(t[1] >> 1) >= strings_.size())
        return learnPoint(s, q, out);
    if (s.quick == Shape::Dynamic &&
        (q[l.keyAt[0]] != l.keyByte[0] || q[l.keyAt[1]] != l.keyByte[1] || q[l.keyAt[2]] != l.keyByte[2]))
        return learnPoint(s, q, out);
    const QString* alert = &text(t[1] >> 1);
    if (s.quick == Shape::Dynamic && q[l.size - 1] != 0x01)
        return learnPoint(s, q, out);
    if (q - p_ == 3)
        traits_.push_back(index);
    p_ = q + l.size;
    ++objects_;
    out.emplace_back(wireDouble(f + 1), wireDouble(a + 1), *alert);
    return true;
}

// Flattened: otherwise emplace_back stays an out-of-line call per point, a third of the run's work.
#if defined(__GNUC__)
__attribute__((flatten))
#endif
quint32
FastPointReader::quickRun(quint32 remaining, PointList& out) {
    const uchar* p = p_;
    if (remaining == 0 || end_ - p < 2 || p[0] != 0x0A || (p[1] & 0x83) != 0x01)
        return 0;
    const quint32 ref = p[1] >> 2;
    if (ref >= traits_.size())
        return 0;
    const Shape& s = shapes_[traits_[ref]];
    if (!s.planned || s.quick == Shape::No || s.layout.size == 0)
        return 0;
    // Exactly the checks of quickPoint, hoisted: a run only reads references, so neither the string
    // nor the traits table changes inside it.
    const Shape::Layout& l = s.layout;
    const uchar header = p[1];
    const std::size_t step = 2 + std::size_t(l.size);
    const std::size_t fAt = 2 + std::size_t(l.fieldAt[Frequency]);
    const std::size_t aAt = 2 + std::size_t(l.fieldAt[Amplitude]);
    const std::size_t tAt = 2 + std::size_t(l.fieldAt[AlertLevel]);
    const bool dynamic = s.quick == Shape::Dynamic;
    const std::size_t k0 = 2 + std::size_t(l.keyAt[0]), k1 = 2 + std::size_t(l.keyAt[1]),
                      k2 = 2 + std::size_t(l.keyAt[2]);
    const uchar b0 = l.keyByte[0], b1 = l.keyByte[1], b2 = l.keyByte[2];
    const quint32 strings = quint32(strings_.size());
    // One-byte references reach 64 strings; their texts, looked up once per run.
    if (texts_.size() < strings_.size())
        texts_.resize(strings_.size());
    const QString* alerts[64] = {};
    quint32 n = 0;
    while (n < remaining && quint64(end_ - p) >= step) {
        if (p[0] != 0x0A || p[1] != header || p[fAt] != 0x05 || p[aAt] != 0x05 || p[tAt] != 0x06)
            break;
        const uchar r = p[tAt + 1];
        if ((r & 0x81) != 0 || quint32(r >> 1) >= strings)
            break;
        if (dynamic && (p[k0] != b0 || p[k1] != b1 || p[k2] != b2 || p[step - 1] != 0x01))
            break;
        const QString*& alert = alerts[r >> 1];
        if (!alert)
            alert = &text(r >> 1);
        out.emplace_back(wireDouble(p + fAt + 1), wireDouble(p + aAt + 1), *alert);
        p += step;
        ++n;
    }
    p_ = p;
    objects_ += n;
    return n;
}

// A point of a quick shape read member by member: doubles, nulls and one-byte text references only.
// The first such point of a shape whose fields are a double, a double and a text gives its layout.
bool FastPointReader::learnPoint(Shape& s, const uchar* members, PointList& out) {
    const uchar* const start = members;
    const uchar* q = start;
    double values[2] = {missing, missing};
    bool frequencyIsNumber = false;
    const QString* alert = &none;
    unsigned seen = 0;
    Shape::Layout l;
    bool regular = true; // two doubles and a text, the layout worth keeping
    const auto value = [&](int k, Field field) -> bool {
        if (field == Other || (seen & (1u << field)))
            return false;
        seen |= 1u << field;
        l.field[k] = field;
        l.valueAt[k] = quint8(q - start);
        if (field == AlertLevel) {
            if (q[0] == 0x06 && (q[1] & 0x81) == 0 && quint32(q[1] >> 1) < strings_.size()) {
                alert = &text(q[1] >> 1);
                q += 2;
                return true;
            }
            if (q[0] == 0x01) {
                regular = false;
                ++q;
                return true;
            }
            return false;
        }
        if (q[0] == 0x05) {
            const quint64 bits = qFromBigEndian<quint64>(q + 1);
            std::memcpy(&values[field], &bits, sizeof(double));
            frequencyIsNumber = frequencyIsNumber || field == Frequency;
            q += 9;
            return true;
        }
        if (q[0] == 0x01) {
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
        for (; count < 3 && *q != 0x01; ++count) {
            if ((q[0] & 0x81) != 0 || quint32(q[0] >> 1) >= strings_.size())
                return false;
            l.keyAt[count] = quint8(q - start);
            l.keyByte[count] = q[0];
            const Field f = fieldOf(q[0] >> 1);
            ++q;
            if (!value(count, f))
                return false;
        }
        if (*q != 0x01)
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
    if (frequencyIsNumber)
        out.emplace_back(values[Frequency], values[Amplitude], *alert);
    return true;
}

const QString& FastPointReader::makeText(quint32 index) {
    if (index >= texts_.size())
        texts_.resize(strings_.size());
    Made& m = texts_[index];
    if (!m.made) {
        const Text& t = strings_[index];
        QString interned = amf::detail::internedString(t.bytes, t.length);
        m.text = interned.isNull() ? amf::detail::decodeUtf8(t.bytes, t.length) : std::move(interned);
        m.made = true;
    }
    return m.text;
}

bool FastPointReader::readPoints(quint32 count, PointList& out, int depth) {
    if (count > quint64(end_ - p_) || depth > MaxDepth)
        return false;
    // A point that makes it into the list takes at least four bytes (marker, traits, an integer
    // frequency): hostile counts reserve no more than the bytes can fill.
    out.reserve(std::min<quint64>(count, quint64(end_ - p_) / 4));
    for (quint32 i = 0; i < count; ++i) {
        if (quickPoint(out)) {
            i += quickRun(count - i - 1, out);
            continue;
        }
        quint8 marker = 0;
        quint32 u = 0;
        quint32 shape = 0;
        // A point that is no inline object (a reference, a wrapper, anything else) is left to the
        // general decoder.
        if (!u8(marker) || marker != 0x0A || !u29(u) || !(u & 1) || !shapeOf(u, shape))
            return false;
        ++objects_;
        if (shapes_[shape].externalizable)
            return false;
        const std::vector<Field>& plan = planOf(shape);
        bool found[3] = {};
        double frequency = missing, amplitude = missing;
        bool frequencyIsNumber = false;
        const QString* alert = &none;
        // One member's value into the field it fills.
        auto member = [&](Field field) -> bool {
            if (field == Other || found[field])
                return skipValue(depth + 2);
            found[field] = true;
            if (p_ == end_)
                return false;
            const uchar m = *p_;
            if (field == AlertLevel) {
                if (m == 0x06) {
                    ++p_;
                    quint32 index = 0;
                    if (!string(index))
                        return false;
                    alert = index == Empty ? &none : &text(index);
                    return true;
                }
                // XML reads as text in the general reader; not worth a copy of that here.
                if (m == 0x07 || m == 0x0B)
                    return false;
                return skipValue(depth + 2);
            }
            double v = missing;
            bool isNumber = false;
            if (m == 0x05) {
                ++p_;
                if (!number(v))
                    return false;
                isNumber = true;
            } else if (m == 0x04) {
                ++p_;
                quint32 w = 0;
                if (!u29(w))
                    return false;
                v = double((w & 0x10000000u) ? qint32(w) - 0x20000000 : qint32(w));
                isNumber = true;
            } else if (!skipValue(depth + 2)) {
                return false;
            }
            if (field == Frequency) {
                frequency = v;
                frequencyIsNumber = isNumber;
            } else {
                amplitude = isNumber ? v : missing;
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
        if (frequencyIsNumber)
            out.emplace_back(frequency, amplitude, *alert);
    }
    return true;
}

bool FastPointReader::readList(PointList& out, int depth) {
    if (depth > 2)
        return false;
    quint8 marker = 0;
    quint32 u = 0;
    if (!u8(marker) || !u29(u) || !(u & 1))
        return false;
    if (marker == 0x09) {
        ++objects_;
        // No associative part: a list of points has none.
        if (p_ == end_ || *p_ != 0x01)
            return false;
        ++p_;
        return readPoints(u >> 1, out, depth + 1);
    }
    if (marker != 0x0A)
        return false;
    quint32 shape = 0;
    if (!shapeOf(u, shape))
        return false;
    const Shape& s = shapes_[shape];
    if (!s.externalizable ||
        !(is(s.className, amf::classnames::ArrayCollection) || is(s.className, amf::classnames::ObjectProxy)))
        return false;
    ++objects_;
    return readList(out, depth + 1);
}

bool FastPointReader::readSmallAcknowledge(PointList& out) {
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
        } while (b & 0x80);
        for (int i = 0; i < n; ++i) {
            for (int bit = 0; bit < 7; ++bit) {
                if (!(flags[i] & (1 << bit)))
                    continue;
                if (group == 0 && i == 0 && bit == 0) {
                    if (!readList(out, 1))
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

bool FastPointReader::readReply(PointList& out) {
    quint16 version = 0, headers = 0, bodies = 0;
    Text target, response;
    quint32 length = 0;
    quint8 marker = 0;
    if (!u16(version) || (version != 0 && version != 3) || !u16(headers) || headers != 0 || !u16(bodies) ||
        bodies != 1 || !utf0(target) || !utf0(response) || !u32(length) || !u8(marker) || marker != 0x11)
        return false;
    static constexpr char onResult[] = "/onResult";
    const quint32 suffix = sizeof onResult - 1;
    if (target.length < suffix || std::memcmp(target.bytes + target.length - suffix, onResult, suffix) != 0)
        return false;
    quint32 u = 0;
    quint32 shape = 0;
    if (!u8(marker) || marker != 0x0A || !u29(u) || !(u & 1) || !shapeOf(u, shape))
        return false;
    ++objects_;
    // Copies: reading the members below may add shapes and move the table.
    const Shape message = shapes_[shape];
    if (message.externalizable && is(message.className, amf::classnames::SmallAcknowledge))
        return readSmallAcknowledge(out) && atEnd();
    if (message.externalizable || !is(message.className, "flex.messaging.messages.AcknowledgeMessage"))
        return false;
    bool haveBody = false;
    auto member = [&](quint32 name) {
        if (is(name, "body") && !haveBody) {
            haveBody = true;
            return readList(out, 1);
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

} // namespace

SharedPointList PointListReader::read(const amf::Value& value) {
    const amf::Value list = value.unwrapped();
    if (!list.isArray())
        return nullptr;
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberLookup amplitude(QStringLiteral("amplitude"));
    const amf::MemberLookup alertLevel(QStringLiteral("alertLevel"));
    auto points = std::make_shared<PointList>();
    const qsizetype n = list.size();
    points->reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const amf::Value point = list.at(i).unwrapped();
        const amf::Value f = frequency(point);
        if (!f.isNumber())
            continue;
        const amf::Value a = amplitude(point);
        points->emplace_back(f.toDouble(), a.isNumber() ? a.toDouble() : missing,
                             alertLevel(point).toString());
    }
    return points;
}

SharedPointList PointListReader::readAmf3(QByteArrayView bytes) {
    const auto* begin = reinterpret_cast<const uchar*>(bytes.data());
    {
        FastPointReader fast(begin, begin + bytes.size());
        auto points = std::make_shared<PointList>();
        if (fast.readList(*points) && fast.atEnd())
            return points;
    }
    const auto decoded = amf::decodeAmf3(bytes);
    if (!decoded || decoded->values.size() != 1)
        return nullptr;
    return read(decoded->values.front());
}

SharedPointList PointListReader::readReplyDirectly(QByteArrayView packet) {
    const auto* begin = reinterpret_cast<const uchar*>(packet.data());
    FastPointReader fast(begin, begin + packet.size());
    auto points = std::make_shared<PointList>();
    if (!fast.readReply(*points))
        return nullptr;
    directReplyCount.fetch_add(1, std::memory_order_relaxed);
    return points;
}

quint64 PointListReader::directReplies() {
    return directReplyCount.load(std::memory_order_relaxed);
}

SharedPointList PointListReader::readReply(QByteArrayView packet) {
    if (SharedPointList points = readReplyDirectly(packet))
        return points;
    const auto decoded = amf::decodePacket(packet);
    if (!decoded || decoded->bodies.size() != 1)
        return nullptr;
    return read(decoded->bodies.front().value.member(u"body"));
}
