/*
 * Turns decoded values into JSON in two ways: toJson() builds a tree in memory, while JsonWriter
 * streams text through m_buffer to a QIODevice. Both describe what JSON lacks with "$type"
 * objects. They differ on shared values: the builder writes a repeated object out again and marks
 * only cycles, while the writer numbers dates, byte arrays, XML and containers and writes a "$ref"
 * for a repeat. In the writer, value() and container() recurse into each other, Scope places
 * brackets and commas, and spill() passes on a full buffer. finish() must come last, as it flushes
 * the rest and reports write failures.
 */
#include "amf/Json.h"

#include <QBuffer>
#include <QIODevice>
#include <QJsonArray>
#include <cmath>
#include <vector>

namespace amf {

namespace {

struct JsonBuilder {
    // The containers open from the root down to the current value, used for both the depth limit
    // and cycle detection.
    std::vector<Value> path;
    qint64 budget = 1000000;

    static QJsonObject tagged(const char* type) {
        QJsonObject o;
        o.insert(QStringLiteral("$type"), QLatin1String(type));
        return o;
    }

    QJsonValue number(double d) {
        if (std::isfinite(d))
            return d;
        QJsonObject o = tagged("double");
        o.insert(QStringLiteral("value"), std::isnan(d) ? QStringLiteral("NaN")
                                          : d > 0       ? QStringLiteral("Infinity")
                                                        : QStringLiteral("-Infinity"));
        return o;
    }

    QJsonValue build(const Value& v) {
        // Each value costs one node, and once the budget is gone the values still visited become
        // markers, so arrays keep their length. With a budget of 2, an array of three numbers
        // gives the first number and then two "truncated" markers.
        if (--budget < 0)
            return tagged("truncated");
        switch (v.type()) {
        case Type::Undefined:
            return tagged("undefined");
        case Type::Null:
            return QJsonValue::Null;
        case Type::Boolean:
            return v.toBool();
        case Type::Integer:
            return double(v.toInteger());
        case Type::Double:
            return number(v.toDouble());
        case Type::String:
            return v.toString();
        case Type::Date: {
            QJsonObject o = tagged("date");
            o.insert(QStringLiteral("ms"), number(v.toDateMs()));
            // A time that QDateTime cannot represent keeps only "ms", which goes through number()
            // because it may be NaN.
            const QDateTime dt = v.toDateTime();
            if (dt.isValid())
                o.insert(QStringLiteral("iso"), dt.toString(Qt::ISODateWithMs));
            return o;
        }
        case Type::Xml:
        case Type::XmlDocument: {
            QJsonObject o = tagged(typeName(v.type()));
            o.insert(QStringLiteral("text"), v.toString());
            return o;
        }
        case Type::ByteArray: {
            QJsonObject o = tagged("byte-array");
            o.insert(QStringLiteral("hex"), QString::fromLatin1(v.toByteArray().toHex()));
            return o;
        }
        default:
            break;
        }
        // Only containers get this far. The limit bounds the recursion and also the length of the
        // ancestor scan below.
        if (path.size() >= 600)
            return tagged("truncated");
        // Compares with ancestors only: an object listed twice side by side is written twice, and
        // one that contains itself ends in a "cycle" marker.
        for (const Value& p : path)
            if (p.isSameObject(v))
                return tagged("cycle");
        path.push_back(v);
        QJsonValue result = container(v);
        path.pop_back();
        return result;
    }

    QJsonValue container(const Value& v) {
        if (v.isArray()) {
            QJsonArray dense;
            for (qsizetype i = 0; i < v.size(); ++i)
                dense.append(build(v.at(i)));
            // An array without associative items, the empty one included, becomes a plain JSON
            // array; the tagged form is used only when there are named items to keep.
            if (v.memberCount() == 0)
                return dense;
            QJsonObject assoc;
            // insert() replaces, so of two items with the same name the later one stays.
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                assoc.insert(v.memberName(i), build(v.memberValue(i)));
            QJsonObject o = tagged("array");
            o.insert(QStringLiteral("dense"), dense);
            o.insert(QStringLiteral("associative"), assoc);
            return o;
        }
        if (v.isObject()) {
            const Traits& t = v.traits();
            QJsonObject o;
            o.insert(QStringLiteral("$class"), t.className);
            o.insert(QStringLiteral("$sealed"), QJsonArray::fromStringList(t.sealedNames));
            o.insert(QStringLiteral("$dynamic"), t.dynamic);
            if (t.externalizable)
                o.insert(QStringLiteral("$externalizable"), true);
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                o.insert(v.memberName(i), build(v.memberValue(i)));
            return o;
        }
        if (v.isDictionary()) {
            QJsonObject o = tagged("dictionary");
            o.insert(QStringLiteral("weakKeys"), v.hasWeakKeys());
            QJsonArray entries;
            // Dictionary keys can be any value, objects included, so entries become [key, value]
            // pairs rather than members of a JSON object.
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                entries.append(QJsonArray{build(v.memberKey(i)), build(v.memberValue(i))});
            o.insert(QStringLiteral("entries"), entries);
            return o;
        }
        // What remains are the vector types; only an object vector also carries an item type name.
        QJsonObject o = tagged(typeName(v.type()));
        o.insert(QStringLiteral("fixed"), v.isFixed());
        if (v.type() == Type::VectorObject)
            o.insert(QStringLiteral("typeName"), v.vectorTypeName());
        QJsonArray items;
        for (qsizetype i = 0; i < v.size(); ++i)
            items.append(build(v.at(i)));
        o.insert(QStringLiteral("items"), items);
        return o;
    }
};

} // namespace

QJsonValue toJson(const Value& value, qint64 maxNodes) {
    JsonBuilder builder;
    builder.budget = maxNodes;
    return builder.build(value);
}

QJsonObject toJson(const Packet& packet) {
    QJsonArray headers;
    // Each header and body value goes through its own toJson() call, so each starts with a full
    // node budget and an empty path.
    for (const PacketHeader& h : packet.headers) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), h.name);
        o.insert(QStringLiteral("mustUnderstand"), h.mustUnderstand);
        o.insert(QStringLiteral("value"), toJson(h.value));
        headers.append(o);
    }
    QJsonArray bodies;
    for (const PacketBody& b : packet.bodies) {
        QJsonObject o;
        o.insert(QStringLiteral("target"), b.targetUri);
        o.insert(QStringLiteral("response"), b.responseUri);
        o.insert(QStringLiteral("value"), toJson(b.value));
        bodies.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("version"), packet.version);
    o.insert(QStringLiteral("headers"), headers);
    o.insert(QStringLiteral("bodies"), bodies);
    return o;
}

// ---- JsonWriter ----------------------------------------------------------------------------------

namespace {
constexpr int maxPathDepth = 600;
constexpr qsizetype spillBytes = 64 * 1024;
} // namespace

// Separators and indentation of one JSON object or array being written.
class JsonWriter::Scope {
public:
    // The opening bracket goes out here and the closing one in the destructor, so C++ scoping
    // decides where an object or array ends. An inner Scope must be gone before the outer one
    // writes its next key or item, which is why some callers put one in a bare block.
    Scope(JsonWriter& w, int level, char open, char close) : w_(w), level_(level), close_(close) {
        const char text[2] = {open, 0};
        w_.raw(text);
    }
    ~Scope() {
        // Empty ones too, as QJsonDocument writes them.
        w_.newline(level_);
        const char text[2] = {close_, 0};
        w_.raw(text);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Before an array item.
    void item() {
        if (!first_)
            w_.raw(",");
        first_ = false;
        w_.newline(level_ + 1);
    }
    // A key takes its comma and line break from item(), so the value must follow directly, without
    // another item() call.
    void key(QStringView name) {
        item();
        w_.string(name);
        w_.raw(w_.m_indented ? ": " : ":");
    }
    void key(const char* name) { key(QString::fromLatin1(name)); }
    // The level to pass for a child value, so that its closing bracket lines up with its key or
    // item.
    int inner() const { return level_ + 1; }

private:
    JsonWriter& w_;
    int level_;
    char close_;
    bool first_ = true;
};

JsonWriter::JsonWriter(QIODevice* out, bool indented, qint64 maxBytes)
    : m_out(out), m_indented(indented), m_maxBytes(maxBytes) {
    // The extra room is for text that passes the threshold before the next spill() call looks at
    // the size.
    m_buffer.reserve(spillBytes + 4096);
}

JsonWriter::~JsonWriter() = default;

// The low three bits keep the kinds apart: index 5 gives 41 for a date, 42 for a byte array and 43
// for XML, while a container address has those bits clear. Scalars and strings never come here, as
// value() handles them first.
quint64 JsonWriter::identityOf(const Value& v) {
    // Containers by address, the others by kind and index (addresses are 8-byte aligned).
    switch (v.type()) {
    case Type::Date:
        return (v.payload_ << 3) | 1;
    case Type::ByteArray:
        return (v.payload_ << 3) | 2;
    case Type::Xml:
    case Type::XmlDocument:
        return (v.payload_ << 3) | 3;
    default:
        return v.payload_;
    }
}

// Does nothing until the buffer reaches spillBytes. After a failed write, or without a device, the
// text is still counted in m_total and dropped, so memory stays bounded and the count covers
// everything produced.
void JsonWriter::spill() {
    if (m_buffer.size() < spillBytes)
        return;
    if (m_out && !m_failed && m_out->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_total += m_buffer.size();
    m_buffer.clear();
}

void JsonWriter::newline(int level) {
    if (!m_indented)
        return;
    m_buffer.append('\n');
    m_buffer.append(QByteArray(4 * level, ' '));
}

// Escapes the UTF-8 bytes one by one. This works because every byte of a multi-byte character is
// 0x80 or above and so cannot match a quote, a backslash or a control character.
void JsonWriter::string(QStringView text) {
    static const char digits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    m_buffer.append('"');
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test for
        // control characters below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            m_buffer.append("\\\"");
            break;
        case '\\':
            m_buffer.append("\\\\");
            break;
        case '\n':
            m_buffer.append("\\n");
            break;
        case '\r':
            m_buffer.append("\\r");
            break;
        case '\t':
            m_buffer.append("\\t");
            break;
        case '\b':
            m_buffer.append("\\b");
            break;
        case '\f':
            m_buffer.append("\\f");
            break;
        default:
            if (u < 0x20) {
                const char escaped[] = {'\\', 'u', '0', '0', digits[u >> 4], digits[u & 15], 0};
                m_buffer.append(escaped);
            } else {
                m_buffer.append(c);
            }
        }
    }
    m_buffer.append('"');
}

void JsonWriter::tag(const char* type, int level) {
    Scope o(*this, level, '{', '}');
    o.key("$type");
    string(QString::fromLatin1(type));
}

// NaN and the infinities have no JSON number, so they become a tagged object, which is why a level
// is needed. For finite values, 3.0 gives 3 and 0.5 gives 0.5. The 2^53 bound also keeps the cast
// to qint64 in range; 1e300 is integral but takes the shortest floating-point form.
void JsonWriter::number(double d, int level) {
    if (!std::isfinite(d)) {
        Scope o(*this, level, '{', '}');
        o.key("$type");
        string(u"double");
        o.key("value");
        string(std::isnan(d) ? u"NaN" : d > 0 ? u"Infinity" : u"-Infinity");
        return;
    }
    // As QJsonDocument writes numbers: integral values up to 2^53 without an exponent.
    if (d == std::floor(d) && std::abs(d) <= 9007199254740992.0)
        m_buffer.append(QByteArray::number(qint64(d)));
    else
        m_buffer.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
}

// Starts a new "$ref" numbering at 0, so a reference points only to something inside the same root
// value.
void JsonWriter::rootValue(const Value& v, int level) {
    m_seen.clear();
    m_depth = 0;
    value(v, level);
    spill();
}

void JsonWriter::value(const Value& v, int level) {
    // Tested for every value, so after the limit the containers already open still get their
    // remaining entries as markers and their closing brackets, and the text stays well-formed.
    if (overBudget()) {
        m_truncated = true;
        tag("truncated", level);
        return;
    }
    switch (v.type()) {
    case Type::Undefined:
        tag("undefined", level);
        return;
    case Type::Null:
        raw("null");
        return;
    case Type::Boolean:
        raw(v.toBool() ? "true" : "false");
        return;
    case Type::Integer:
        m_buffer.append(QByteArray::number(v.toInteger()));
        return;
    case Type::Double:
        number(v.toDouble(), level);
        return;
    case Type::String:
        string(v.toString());
        return;
    default:
        break;
    }
    // Numbers, strings and other simple values have returned by now and take no reference number.
    const quint64 id = identityOf(v);
    // The number is the position in order of first appearance. For an array holding the same date
    // twice, the array is 0, the date is 1 and the second occurrence becomes {"$ref": 1}.
    if (const auto it = m_seen.find(id); it != m_seen.end()) {
        Scope o(*this, level, '{', '}');
        o.key("$ref");
        m_buffer.append(QByteArray::number(it->second));
        return;
    }
    // Comes before the numbering: a container cut here takes no number, so no "$ref" can point to
    // a marker, and it is written in full if met again higher up.
    if (v.isContainer() && m_depth >= maxPathDepth) {
        tag("truncated", level);
        return;
    }
    // Numbered before its children: a child that refers back to it is a $ref too.
    m_seen.emplace(id, quint32(m_seen.size()));
    if (!v.isContainer()) {
        taggedLeaf(v, level);
        return;
    }
    // Counts the containers open on the current path, not those written so far.
    ++m_depth;
    container(v, level);
    --m_depth;
    spill();
}

void JsonWriter::taggedLeaf(const Value& v, int level) {
    Scope o(*this, level, '{', '}');
    o.key("$type");
    switch (v.type()) {
    case Type::Date: {
        string(u"date");
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            o.key("iso");
            string(dt.toString(Qt::ISODateWithMs));
        }
        o.key("ms");
        // Needs the inner level because a date that is not finite is written as a nested object.
        number(v.toDateMs(), o.inner());
        return;
    }
    case Type::ByteArray:
        string(u"byte-array");
        o.key("hex");
        // Hex digits need no escaping, so the text skips string() and its pass over each byte.
        m_buffer.append('"');
        m_buffer.append(v.toByteArray().toHex());
        m_buffer.append('"');
        return;
    default:
        string(QString::fromLatin1(typeName(v.type())));
        o.key("text");
        string(v.toString());
        return;
    }
}

void JsonWriter::container(const Value& v, int level) {
    if (v.isArray()) {
        // Takes the level as a parameter because the list is written either as the whole value or
        // one step deeper, under "dense".
        const auto dense = [&](int at) {
            Scope a(*this, at, '[', ']');
            for (qsizetype i = 0; i < v.size(); ++i) {
                a.item();
                value(v.at(i), a.inner());
                // value() spills by itself only after a container, so without this call a long
                // array of numbers would collect in memory as a whole.
                spill();
            }
        };
        if (v.memberCount() == 0) {
            dense(level);
            return;
        }
        Scope o(*this, level, '{', '}');
        o.key("$type");
        string(u"array");
        o.key("associative");
        {
            // The block closes the associative object before the "dense" key is written to the
            // outer one.
            Scope assoc(*this, o.inner(), '{', '}');
            for (qsizetype i = 0; i < v.memberCount(); ++i) {
                assoc.key(v.memberName(i));
                value(v.memberValue(i), assoc.inner());
            }
        }
        o.key("dense");
        dense(o.inner());
        return;
    }
    if (v.isObject()) {
        const Traits& t = v.traits();
        Scope o(*this, level, '{', '}');
        o.key("$class");
        string(t.className);
        o.key("$sealed");
        {
            Scope names(*this, o.inner(), '[', ']');
            for (const QString& name : t.sealedNames) {
                names.item();
                string(name);
            }
        }
        o.key("$dynamic");
        raw(t.dynamic ? "true" : "false");
        if (t.externalizable) {
            o.key("$externalizable");
            raw("true");
        }
        // Members sit beside the "$" keys in the same object, in the order the value lists them.
        for (qsizetype i = 0; i < v.memberCount(); ++i) {
            o.key(v.memberName(i));
            value(v.memberValue(i), o.inner());
            spill();
        }
        return;
    }
    if (v.isDictionary()) {
        Scope o(*this, level, '{', '}');
        o.key("$type");
        string(u"dictionary");
        o.key("entries");
        {
            Scope entries(*this, o.inner(), '[', ']');
            for (qsizetype i = 0; i < v.memberCount(); ++i) {
                entries.item();
                // Destroyed at the end of each pass, which closes the pair before the next entry
                // writes its comma.
                Scope pair(*this, entries.inner(), '[', ']');
                pair.item();
                value(v.memberKey(i), pair.inner());
                pair.item();
                value(v.memberValue(i), pair.inner());
                spill();
            }
        }
        o.key("weakKeys");
        raw(v.hasWeakKeys() ? "true" : "false");
        return;
    }
    Scope o(*this, level, '{', '}');
    o.key("$type");
    string(QString::fromLatin1(typeName(v.type())));
    o.key("fixed");
    raw(v.isFixed() ? "true" : "false");
    if (v.type() == Type::VectorObject) {
        o.key("typeName");
        string(v.vectorTypeName());
    }
    o.key("items");
    // Locals are destroyed in reverse order, so the list closes before the object around it.
    Scope items(*this, o.inner(), '[', ']');
    for (qsizetype i = 0; i < v.size(); ++i) {
        items.item();
        value(v.at(i), items.inner());
        spill();
    }
}

// Leaves the end of the text in the buffer; it reaches the device only with finish().
void JsonWriter::write(const Value& v) {
    rootValue(v, 0);
}

void JsonWriter::write(const Packet& packet) {
    {
        Scope o(*this, 0, '{', '}');
        // The keys at each level of the packet go out in sorted order, as QJsonObject would keep
        // them, so bodies come before headers although the wire has them the other way round.
        o.key("bodies");
        {
            Scope bodies(*this, o.inner(), '[', ']');
            for (const PacketBody& b : packet.bodies) {
                bodies.item();
                Scope body(*this, bodies.inner(), '{', '}');
                body.key("response");
                string(b.responseUri);
                body.key("target");
                string(b.targetUri);
                body.key("value");
                // Each body and header value is a root of its own: an object shared by two bodies
                // is written in full in both.
                rootValue(b.value, body.inner());
            }
        }
        o.key("headers");
        {
            Scope headers(*this, o.inner(), '[', ']');
            for (const PacketHeader& h : packet.headers) {
                headers.item();
                Scope header(*this, headers.inner(), '{', '}');
                header.key("mustUnderstand");
                raw(h.mustUnderstand ? "true" : "false");
                header.key("name");
                string(h.name);
                header.key("value");
                rootValue(h.value, header.inner());
            }
        }
        o.key("version");
        m_buffer.append(QByteArray::number(packet.version));
    }
    spill();
}

void JsonWriter::write(const Decoded& decoded, const char* key) {
    {
        Scope o(*this, 0, '{', '}');
        o.key(key);
        Scope values(*this, o.inner(), '[', ']');
        // The values share one document but not their numbering, so an object repeated in a later
        // value is written out again there.
        for (const Value& v : decoded.values) {
            values.item();
            rootValue(v, values.inner());
        }
    }
    spill();
}

void JsonWriter::write(const char* key, const Value& v) {
    {
        // The block makes the Scope write its closing brace before the spill below.
        Scope o(*this, 0, '{', '}');
        o.key(key);
        rootValue(v, o.inner());
    }
    spill();
}

// Writes out what is left whatever its size, after a final line break. The result is false if this
// write or an earlier one was short; the device stays open.
bool JsonWriter::finish() {
    m_buffer.append('\n');
    if (m_out && !m_failed && m_out->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_total += m_buffer.size();
    m_buffer.clear();
    return !m_failed;
}

QByteArray JsonWriter::compact(const Value& value, qint64 maxBytes) {
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    JsonWriter writer(&buffer, false, maxBytes);
    writer.write(value);
    writer.finish();
    // Removes the line break that finish() added. The buffer writes straight into text, so this
    // has to wait until finish() has flushed.
    text.chop(1);
    return text;
}

} // namespace amf
