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
    return "unknown";
}

bool Value::isVector() const {
    switch (node_.type) {
    case Type::VectorInt:
    case Type::VectorUint:
    case Type::VectorDouble:
    case Type::VectorObject:
        return true;
    default:
        return false;
    }
}

bool Value::isContainer() const {
    return node_.type == Type::Array || node_.type == Type::Object || node_.type == Type::Dictionary || isVector();
}

bool Value::toBool(bool defaultValue) const {
    return node_.type == Type::Boolean ? (node_.flags & detail::TrueFlag) != 0 : defaultValue;
}

qint64 Value::toInteger(qint64 defaultValue) const {
    if (node_.type == Type::Integer)
        return (node_.flags & detail::UnsignedFlag) ? qint64(node_.index) : qint64(qint32(node_.index));
    if (node_.type == Type::Double) {
        const double d = node_.number;
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d))
            return qint64(d);
    }
    return defaultValue;
}

double Value::toDateMs() const {
    return node_.type == Type::Date ? node_.number : std::numeric_limits<double>::quiet_NaN();
}

QDateTime Value::toDateTime() const {
    if (node_.type != Type::Date || !std::isfinite(node_.number))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(node_.number), Qt::UTC);
}

QByteArray Value::toByteArray() const {
    return node_.type == Type::ByteArray ? doc_->bytes_[node_.index] : QByteArray();
}

const Traits& Value::traits() const {
    static const Traits none;
    return node_.type == Type::Object ? doc_->traits_[container().traits].traits : none;
}

qsizetype Value::memberCount() const {
    if (!isContainer() || isVector())
        return 0;
    const detail::Container& c = container();
    return (isObject() ? c.count : 0) + c.pairs;
}

Value Value::memberKey(qsizetype i) const {
    if (i < 0 || i >= memberCount())
        return Value();
    const detail::Container& c = container();
    if (isObject()) {
        if (i < qsizetype(c.count)) {
            detail::Node key;
            key.type = Type::String;
            key.index = doc_->traits_[c.traits].nameStrings[i];
            return Value(doc_, key);
        }
        i -= c.count;
    }
    return Value(doc_, c.pairAt(quint32(i))[0]);
}

QString Value::memberName(qsizetype i) const {
    const Value key = memberKey(i);
    if (key.isString())
        return key.toString();
    if (key.isNumber())
        return QString::number(key.toDouble(), 'g', 17);
    return QString();
}

Value Value::memberValue(qsizetype i) const {
    if (i < 0 || i >= memberCount())
        return Value();
    const detail::Container& c = container();
    if (isObject()) {
        if (i < qsizetype(c.count))
            return item(quint32(i));
        i -= c.count;
    }
    return Value(doc_, c.pairAt(quint32(i))[1]);
}

Value Value::member(QAnyStringView name) const {
    if (!isContainer() || isVector())
        return Value();
    const detail::Container& c = container();
    if (isObject()) {
        const QStringList& names = doc_->traits_[c.traits].traits.sealedNames;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (QAnyStringView::compare(name, names[i]) == 0)
                return item(quint32(i));
    }
    for (quint32 i = 0; i < c.pairs; ++i) {
        const detail::Node* key = c.pairAt(i);
        if (key->type == Type::String && QAnyStringView::compare(name, doc_->strings_[key->index]) == 0)
            return Value(doc_, key[1]);
    }
    return Value();
}

bool Value::hasMember(QAnyStringView name) const {
    if (!isContainer() || isVector())
        return false;
    const detail::Container& c = container();
    if (isObject())
        for (const QString& n : doc_->traits_[c.traits].traits.sealedNames)
            if (QAnyStringView::compare(name, n) == 0)
                return true;
    for (quint32 i = 0; i < c.pairs; ++i) {
        const detail::Node* key = c.pairAt(i);
        if (key->type == Type::String && QAnyStringView::compare(name, doc_->strings_[key->index]) == 0)
            return true;
    }
    return false;
}

Value Value::unwrapped() const {
    if (!isObject())
        return *this;
    const Traits& t = traits();
    if (t.externalizable && container().count == 1 &&
        (t.className == QLatin1String(classnames::ArrayCollection) ||
         t.className == QLatin1String(classnames::ObjectProxy)))
        return item(0);
    return *this;
}

bool Value::isFixed() const { return isVector() && (node_.flags & detail::FixedFlag); }

QString Value::vectorTypeName() const {
    return node_.type == Type::VectorObject ? doc_->strings_[container().traits] : QString();
}

bool Value::hasWeakKeys() const { return isDictionary() && (node_.flags & detail::WeakKeysFlag); }

bool Value::isEcmaArray() const { return isArray() && (node_.flags & detail::EcmaArrayFlag); }

bool Value::isAmf0() const { return (isArray() || isObject()) && (node_.flags & detail::Amf0Flag); }

bool Value::isSameObject(const Value& other) const {
    if (doc_ == nullptr || doc_ != other.doc_ || node_.type != other.node_.type)
        return false;
    switch (node_.type) {
    case Type::Date:
    case Type::ByteArray:
    case Type::Xml:
    case Type::XmlDocument:
        return node_.index == other.node_.index;
    default:
        return isContainer() && node_.container == other.node_.container;
    }
}

namespace {

struct VariantBuilder {
    std::vector<Value> path;
    qint64 budget = 1000000;

    QVariant build(const Value& v) {
        if (--budget < 0)
            return QVariant();
        switch (v.type()) {
        case Type::Undefined:
            return QVariant();
        case Type::Null:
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
            if (!inner.isSameObject(v))
                return build(inner);
            QVariantMap map;
            if (!v.className().isEmpty())
                map.insert(QStringLiteral("__class__"), v.className());
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                map.insert(v.memberName(i), build(v.memberValue(i)));
            return map;
        }
        if (v.memberCount() > 0) {
            QVariantMap map;
            for (qsizetype i = 0; i < v.size(); ++i)
                map.insert(QString::number(i), build(v.at(i)));
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                map.insert(v.memberName(i), build(v.memberValue(i)));
            return map;
        }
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
