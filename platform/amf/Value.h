#pragma once

#include "amf/Document.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QVariant>

#include <cmath>

namespace amf {

// A decoded value: a small view (24 bytes, cheap to copy) into the Document that owns it.
//
// Scalars read with to*() (each returns its default when the kind does not match). Containers:
// - at(i)/size(): dense items of an array, items of a vector;
// - member(name), memberCount()/memberName(i)/memberKey(i)/memberValue(i): an object's sealed members
//   in traits order then its dynamic members, an array's associative part, a dictionary's entries;
// - unwrapped(): the array an ArrayCollection carries, the object an ObjectProxy carries.
// For walking many objects of one shape, MemberLookup avoids a search by name per object.
class Value {
public:
    Value() = default;

    Type type() const { return node_.type; }
    bool isUndefined() const { return node_.type == Type::Undefined; }
    bool isNull() const { return node_.type == Type::Null; }
    bool isNullOrUndefined() const { return isNull() || isUndefined(); }
    bool isBool() const { return node_.type == Type::Boolean; }
    bool isNumber() const { return node_.type == Type::Integer || node_.type == Type::Double; }
    bool isString() const { return node_.type == Type::String; }
    bool isDate() const { return node_.type == Type::Date; }
    bool isObject() const { return node_.type == Type::Object; }
    bool isArray() const { return node_.type == Type::Array; }
    bool isByteArray() const { return node_.type == Type::ByteArray; }
    bool isDictionary() const { return node_.type == Type::Dictionary; }
    bool isVector() const;
    // Array, Object, Vector*, Dictionary: kinds with children (and identity).
    bool isContainer() const;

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
    // rendering stops (invalid QVariants) after `maxNodes` nodes.
    QVariant toVariant(qint64 maxNodes = 1000000) const;

    const Document* document() const { return doc_; }

private:
    friend class Reader;
    friend class MemberLookup;
    friend class Amf0Writer;
    friend class Amf3Writer;

    Value(const Document* doc, detail::Node node) : doc_(doc), node_(node) {}
    const detail::Container& container() const { return *node_.container; }
    Value item(quint32 i) const { return Value(doc_, node_.container->items[i]); }

    const Document* doc_ = nullptr;
    detail::Node node_;
};

inline double Value::toDouble(double defaultValue) const {
    if (node_.type == Type::Double)
        return node_.number;
    if (node_.type == Type::Integer)
        return (node_.flags & detail::UnsignedFlag) ? double(node_.index) : double(qint32(node_.index));
    return defaultValue;
}

inline QString Value::toString() const {
    switch (node_.type) {
    case Type::String:
    case Type::Xml:
    case Type::XmlDocument:
        return doc_->strings_[node_.index];
    default:
        return QString();
    }
}

inline qsizetype Value::size() const { return isContainer() && !isObject() ? container().count : 0; }

inline Value Value::at(qsizetype i) const {
    if (!isContainer() || isObject() || i < 0 || i >= qsizetype(container().count))
        return Value();
    return item(quint32(i));
}

} // namespace amf
