/*
 * Reads decoded values out of their Document and renders them as Qt variants. The tag selects how
 * the payload is read: as the scalar itself, as an index into one of the document's tables, or as
 * the address of a container. Accessors therefore check the kind before touching the payload.
 * Member access presents sealed members and key/value pairs as one numbered sequence, which the
 * search by name and the variant builder both rely on. The Document must outlive the values that
 * point into it.
 */
#include "amf/Value.h"

#include "amf/ClassNames.h"

#include <limits>
#include <vector>

namespace amf {

const char* typeName(Type type) {
    switch (type) {
    case Type::Undefined:
        return "undefined";
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "boolean";
    case Type::Integer:
        return "integer";
    case Type::Double:
        return "double";
    case Type::String:
        return "string";
    case Type::Date:
        return "date";
    case Type::Xml:
        return "xml";
    case Type::XmlDocument:
        return "xml-document";
    case Type::Array:
        return "array";
    case Type::Object:
        return "object";
    case Type::ByteArray:
        return "byte-array";
    case Type::VectorInt:
        return "vector-int";
    case Type::VectorUint:
        return "vector-uint";
    case Type::VectorDouble:
        return "vector-double";
    case Type::VectorObject:
        return "vector-object";
    case Type::Dictionary:
        return "dictionary";
    }
    // Reached when the number is outside the enum, which a cast from a raw tag can produce.
    return "unknown";
}

bool Value::toBool(bool defaultValue) const {
    return type() == Type::Boolean ? payload_ != 0 : defaultValue;
}

// A Double is accepted only if nothing is lost: 3.0 gives 3, while 3.5, NaN and 2^63 give the
// default.
qint64 Value::toInteger(qint64 defaultValue) const {
    if (type() == Type::Integer)
        return qint64(payload_);
    if (type() == Type::Double) {
        const double d = toDouble();
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d))
            return qint64(d);
    }
    return defaultValue;
}

double Value::toDateMs() const {
    return type() == Type::Date ? doc_->dates_[payload_] : std::numeric_limits<double>::quiet_NaN();
}

QDateTime Value::toDateTime() const {
    // NaN, which toDateMs() returns for other kinds, fails the comparison below as well, so it
    // also ends as an invalid QDateTime.
    const double ms = toDateMs();
    // Beyond ±10^8 days from the epoch is no ECMAScript date, and would not fit the conversion.
    if (!(std::abs(ms) <= 8.64e15))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

QByteArray Value::toByteArray() const {
    return type() == Type::ByteArray ? doc_->bytes_[payload_] : QByteArray();
}

const Traits& Value::traits() const {
    // Static because a reference is returned: it stays valid for callers holding the traits of a
    // value that is not an object.
    static const Traits none;
    return type() == Type::Object ? doc_->traits_[container().traits].traits : none;
}

// For an object, the container's count is its number of sealed members and the pairs are the
// dynamic ones. For an array that count is the dense items, which are reached through size() and
// at(), so just the pairs are counted here.
qsizetype Value::memberCount() const {
    if (!isContainer() || isVector())
        return 0;
    const detail::Pairs* p = pairs();
    return (isObject() ? container().count : 0) + (p ? p->count : 0);
}

Value Value::memberKey(qsizetype i) const {
    if (i < 0 || i >= memberCount())
        return Value();
    if (isObject()) {
        const detail::Container& c = container();
        if (i < qsizetype(c.count))
            return Value(doc_, detail::tagOf(Type::String), doc_->traits_[c.traits].nameStrings[i]);
        // Continues into the pairs: with 3 sealed members and 2 pairs, index 4 becomes pair 1.
        i -= c.count;
    }
    return pair(quint32(i), 0);
}

QString Value::memberName(qsizetype i) const {
    const Value key = memberKey(i);
    if (key.isString())
        return key.toString();
    // 17 significant digits keep distinct doubles distinct as text; a key of 5 still reads "5".
    // Keys of other kinds give a null name and are reachable through memberKey().
    if (key.isNumber())
        return QString::number(key.toDouble(), 'g', 17);
    return QString();
}

// Uses the same numbering as memberKey(), so one index gives a matching key and value.
Value Value::memberValue(qsizetype i) const {
    if (i < 0 || i >= memberCount())
        return Value();
    if (isObject()) {
        const detail::Container& c = container();
        if (i < qsizetype(c.count))
            return item(quint32(i));
        i -= c.count;
    }
    return pair(quint32(i), 1);
}

namespace {

// Position of the member called `name`: sealed ones first, then pairs (offset by the sealed count);
// -1 when there is none.
template <typename Doc, typename Names, typename PairsT>
qsizetype findMember(QAnyStringView name, const Doc& strings, const Names* sealed, const PairsT* pairs) {
    qsizetype base = 0;
    if (sealed) {
        for (qsizetype i = 0; i < sealed->size(); ++i)
            if (QAnyStringView::compare(name, (*sealed)[i]) == 0)
                return i;
        base = sealed->size();
    }
    if (pairs) {
        const quint64* payloads = pairs->payloads();
        for (quint32 i = 0; i < pairs->count; ++i) {
            // Pairs are stored interleaved, key at 2i and value at 2i+1. The kind is tested first
            // because the payload is an index into the strings only for a String key; a numeric
            // key 5 is thus not found by the name "5".
            if ((pairs->items[2 * i] & detail::TypeMask) == quint8(Type::String) &&
                QAnyStringView::compare(name, strings[payloads[2 * i]]) == 0)
                return base + i;
        }
    }
    return -1;
}

} // namespace

Value Value::member(QAnyStringView name) const {
    if (!isContainer() || isVector())
        return Value();
    const QStringList* sealed = isObject() ? &doc_->traits_[container().traits].traits.sealedNames : nullptr;
    const qsizetype at = findMember(name, doc_->strings_, sealed, pairs());
    return at < 0 ? Value() : memberValue(at);
}

// Tells an absent member from one that is present with the value undefined, which member() alone
// cannot.
bool Value::hasMember(QAnyStringView name) const {
    if (!isContainer() || isVector())
        return false;
    const QStringList* sealed = isObject() ? &doc_->traits_[container().traits].traits.sealedNames : nullptr;
    return findMember(name, doc_->strings_, sealed, pairs()) >= 0;
}

Value Value::unwrapped() const {
    if (!isObject())
        return *this;
    const Traits& t = traits();
    // Removes one wrapper level only. The externalizable test leaves an ordinary sealed object
    // that merely has one of these class names as it is.
    if (t.externalizable && container().count == 1 &&
        (t.className == QLatin1String(classnames::ArrayCollection) ||
         t.className == QLatin1String(classnames::ObjectProxy)))
        return item(0);
    return *this;
}

// KindFlag is one bit whose meaning depends on the kind: fixed length for vectors, weak keys for
// dictionaries, ECMA origin for arrays. Each accessor must test the kind along with it.
bool Value::isFixed() const {
    return isVector() && (tag_ & detail::KindFlag);
}

QString Value::vectorTypeName() const {
    // For object vectors the container's traits field indexes the strings, not the traits table.
    return type() == Type::VectorObject ? doc_->strings_[container().traits] : QString();
}

bool Value::hasWeakKeys() const {
    return isDictionary() && (tag_ & detail::KindFlag);
}

bool Value::isEcmaArray() const {
    return isArray() && (tag_ & detail::KindFlag);
}

bool Value::isAmf0() const {
    return (isArray() || isObject()) && (tag_ & detail::Amf0Flag);
}

// Equal payloads mean the same table index or container address, which is comparable only within
// one document and one kind. Default-constructed values have no document and are not even the same
// as themselves.
bool Value::isSameObject(const Value& other) const {
    if (doc_ == nullptr || doc_ != other.doc_ || type() != other.type())
        return false;
    switch (type()) {
    case Type::Date:
    case Type::ByteArray:
    case Type::Xml:
    case Type::XmlDocument:
        return payload_ == other.payload_;
    default:
        return isContainer() && payload_ == other.payload_;
    }
}

namespace {

struct VariantBuilder {
    // Containers currently being rendered, outermost first. Only these are compared for cycles, so
    // an object shared by two siblings is rendered in full twice.
    std::vector<Value> path;
    // Nodes left to render. The depth limit alone is not enough: 40 nested arrays that each hold
    // the next one twice would expand to about 2^40 nodes.
    qint64 budget = 1000000;

    QVariant build(const Value& v) {
        if (--budget < 0)
            return QVariant();
        switch (v.type()) {
        case Type::Undefined:
            return QVariant();
        case Type::Null:
            // A valid variant holding nullptr, so null stays distinct from undefined and from the
            // cut-off cases, which are invalid variants.
            return QVariant::fromValue(nullptr);
        case Type::Boolean:
            return v.toBool();
        case Type::Integer:
            return v.toInteger();
        case Type::Double:
            return v.toDouble();
        case Type::String:
        case Type::Xml:
        case Type::XmlDocument:
            return v.toString();
        case Type::Date:
            return v.toDateTime();
        case Type::ByteArray:
            return v.toByteArray();
        default:
            break;
        }
        if (path.size() >= 600)
            return QVariant();
        for (const Value& p : path)
            if (p.isSameObject(v))
                return QVariant();
        path.push_back(v);
        QVariant result = container(v);
        path.pop_back();
        return result;
    }

    QVariant container(const Value& v) {
        if (v.isObject()) {
            const Value inner = v.unwrapped();
            // unwrapped() returns the value itself when there is nothing to unwrap. A wrapper's
            // content goes back through build() with the wrapper still on the path, so a
            // collection that contains itself is caught.
            if (!inner.isSameObject(v))
                return build(inner);
            QVariantMap map;
            if (!v.className().isEmpty())
                map.insert(QStringLiteral("__class__"), v.className());
            // Inserting replaces an earlier entry, so the last of several equal names wins here,
            // whereas member() finds the first.
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                map.insert(v.memberName(i), build(v.memberValue(i)));
            return map;
        }
        // Dense items join the map under their index: items a, b plus x = c become {"0": a, "1":
        // b, "x": c}.
        if (v.memberCount() > 0) {
            QVariantMap map;
            for (qsizetype i = 0; i < v.size(); ++i)
                map.insert(QString::number(i), build(v.at(i)));
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                map.insert(v.memberName(i), build(v.memberValue(i)));
            return map;
        }
        // Vectors and arrays without pairs arrive here, and so does an empty dictionary, which
        // becomes an empty list.
        QVariantList list;
        for (qsizetype i = 0; i < v.size(); ++i)
            list.append(build(v.at(i)));
        return list;
    }
};

} // namespace

QVariant Value::toVariant(qint64 maxNodes) const {
    VariantBuilder builder;
    builder.budget = maxNodes;
    return builder.build(*this);
}

} // namespace amf
