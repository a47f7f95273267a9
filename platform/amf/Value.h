#pragma once

#include "amf/Document.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QVariant>
#include <cmath>
#include <cstring>

namespace amf {

// A decoded value: a small view (24 bytes, cheap to copy) into the Document that owns it.
//
// Scalars read with to*() (each returns its default when the kind does not match). Containers:
// - at(i)/size(): dense items of an array, items of a vector;
// - member(name), memberCount()/memberName(i)/memberKey(i)/memberValue(i): an object's sealed members
//   in traits order then its dynamic members, an array's associative part, a dictionary's entries;
// - unwrapped(): the array an ArrayCollection carries, the object an ObjectProxy carries.
// For walking many objects of one shape, MemberLookup and MemberSet avoid a search by name per object.
class Value {
public:
    Value() = default;

    Type type() const { return Type(tag_ & detail::TypeMask); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullOrUndefined() const { return isNull() || isUndefined(); }
    bool isBool() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }
    bool isByteArray() const { return type() == Type::ByteArray; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isVector() const { return type() >= Type::VectorInt && type() <= Type::VectorObject; }
    // Array, Object, Vector*, Dictionary: kinds with children (and identity).
    bool isContainer() const {
        return type() == Type::Array || type() == Type::Object ||
               (type() >= Type::VectorInt && type() <= Type::Dictionary);
    }

    bool toBool(bool defaultValue = false) const;
    // Integer or Double; NaN stays NaN.
    double toDouble(double defaultValue = 0) const;
    // Integer, or a Double with an integral value in range.
    qint64 toInteger(qint64 defaultValue = 0) const;
    // String, Xml or XmlDocument text; a null QString otherwise. Shares the document's string data.
    QString toString() const;
    // Date: milliseconds since the epoch (UTC); NaN otherwise.
    double toDateMs() const;
    QDateTime toDateTime() const;
    QByteArray toByteArray() const;

    // Object: its traits; an empty anonymous shape for other kinds.
    const Traits& traits() const;
    QString className() const { return traits().className; }

    qsizetype size() const;
    Value at(qsizetype i) const;

    qsizetype memberCount() const;
    Value memberKey(qsizetype i) const;
    QString memberName(qsizetype i) const;
    Value memberValue(qsizetype i) const;
    // First member with that name; undefined when absent.
    Value member(QAnyStringView name) const;
    bool hasMember(QAnyStringView name) const;
    Value operator[](QAnyStringView name) const { return member(name); }

    Value unwrapped() const;

    bool isFixed() const;           // vectors
    QString vectorTypeName() const; // object vectors
    bool hasWeakKeys() const;       // dictionaries
    bool isEcmaArray() const;       // arrays read from an AMF0 ECMA array
    bool isAmf0() const;            // objects and arrays read from AMF0

    // Same object of the same document (what a reference on the wire points to): containers, dates,
    // byte arrays and XML. Other kinds are never the same object.
    bool isSameObject(const Value& other) const;

    // Plain Qt rendering: objects as QVariantMap (class name under "__class__" for typed ones), arrays
    // as QVariantList (a QVariantMap when they have an associative part), ArrayCollection and
    // ObjectProxy unwrapped, dates as QDateTime. A cycle renders as an invalid QVariant. Bounded:
    // rendering stops (invalid QVariants) after `maxNodes` nodes and below 600 containers on a path.
    QVariant toVariant(qint64 maxNodes = 1000000) const;

    const Document* document() const { return doc_; }

private:
    friend class Reader;
    friend class MemberLookup;
    friend class MemberSet;
    friend class Amf0Writer;
    friend class Amf3Writer;
    friend class JsonWriter;

    Value(const Document* doc, quint8 tag, quint64 payload) : doc_(doc), payload_(payload), tag_(tag) {}
    const detail::Container& container() const {
        return *reinterpret_cast<const detail::Container*>(payload_);
    }
    const detail::Pairs* pairs() const {
        return (tag_ & detail::PairsFlag) ? detail::pairsOf(&container()) : nullptr;
    }
    Value item(quint32 i) const {
        const detail::Container& c = container();
        return Value(doc_, c.items[i], c.payloads()[i]);
    }
    Value pair(quint32 i, quint32 which) const {
        const detail::Pairs* p = pairs();
        return Value(doc_, p->items[2 * i + which], p->payloads()[2 * i + which]);
    }

    const Document* doc_ = nullptr;
    quint64 payload_ = 0;
    quint8 tag_ = 0;
};

inline double Value::toDouble(double defaultValue) const {
    if (type() == Type::Double) {
        double d;
        std::memcpy(&d, &payload_, sizeof d);
        return d;
    }
    if (type() == Type::Integer)
        return double(qint64(payload_));
    return defaultValue;
}

inline QString Value::toString() const {
    switch (type()) {
    case Type::String:
    case Type::Xml:
    case Type::XmlDocument:
        return doc_->strings_[payload_];
    default:
        return QString();
    }
}

inline qsizetype Value::size() const {
    return type() == Type::Array || isVector() ? qsizetype(container().count) : 0;
}

inline Value Value::at(qsizetype i) const {
    if (!(type() == Type::Array || isVector()) || i < 0 || i >= qsizetype(container().count))
        return Value();
    return item(quint32(i));
}

} // namespace amf
