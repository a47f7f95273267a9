#include "amf/Json.h"

#include <QJsonArray>
#include <cmath>
#include <vector>

namespace amf {

namespace {

struct JsonBuilder {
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
        if (path.size() >= 600)
            return tagged("truncated");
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
            if (v.memberCount() == 0)
                return dense;
            QJsonObject assoc;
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
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                entries.append(QJsonArray{build(v.memberKey(i)), build(v.memberValue(i))});
            o.insert(QStringLiteral("entries"), entries);
            return o;
        }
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

} // namespace amf
