/*
 * Brings decoded AMF values and QVariants to one plain JSON form, so that two sides can be
 * compared with ==. What JSON cannot express becomes an object with a single "$" key, such as
 * "$undefined", "$date" or "$cycle". The overload for amf::Value goes through form(), which
 * carries the path of open containers to stop at cycles; the one for QVariant calls itself.
 * variantFromOracle() turns such JSON back into a QVariant for writing.
 */
#include "OracleForm.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <vector>

namespace {

// JSON has no NaN or infinities, and they would be lost as null, so they are wrapped under
// "$number".
QJsonValue number(double d) {
    if (std::isfinite(d))
        return d;
    return QJsonObject{{QStringLiteral("$number"), std::isnan(d) ? QStringLiteral("NaN")
                                                   : d > 0       ? QStringLiteral("Infinity")
                                                                 : QStringLiteral("-Infinity")}};
}

// path holds the containers being rendered, from the root down to the parent of v. It must be the
// same on return as on entry.
QJsonValue form(const amf::Value& v, std::vector<amf::Value>& path) {
    switch (v.type()) {
    case amf::Type::Undefined:
        return QJsonObject{{QStringLiteral("$undefined"), true}};
    case amf::Type::Null:
        return QJsonValue::Null;
    case amf::Type::Boolean:
        return v.toBool();
    case amf::Type::Integer:
    // Integers and doubles give the same JSON number, so a difference in AMF type alone does not
    // count as a difference.
    case amf::Type::Double:
        return number(v.toDouble());
    case amf::Type::String:
    case amf::Type::Xml:
    case amf::Type::XmlDocument:
        return v.toString();
    case amf::Type::Date:
        return QJsonObject{{QStringLiteral("$date"), v.toDateMs()}};
    case amf::Type::Array:
    case amf::Type::Object:
        break;
    default:
        return QJsonObject{{QStringLiteral("$unsupported"), QLatin1String(amf::typeName(v.type()))}};
    }
    // Only containers still open count. An object that appears twice side by side is rendered
    // twice, because it was popped after the first time.
    for (const amf::Value& p : path)
        if (p.isSameObject(v))
            return QJsonObject{{QStringLiteral("$cycle"), true}};
    path.push_back(v);
    QJsonValue result;
    if (v.isArray()) {
        if (v.memberCount() == 0) {
            QJsonArray items;
            for (qsizetype i = 0; i < v.size(); ++i)
                items.append(form(v.at(i), path));
            result = items;
        } else {
            // As JavaScript sees it: dense items and associative keys are all properties.
            QJsonObject entries;
            for (qsizetype i = 0; i < v.size(); ++i)
                entries.insert(QString::number(i), form(v.at(i), path));
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                entries.insert(v.memberName(i), form(v.memberValue(i), path));
            // The keys are dense if they are exactly 0 to size - 1. Items 0 and 1 plus the key "2"
            // give three entries and a plain array; with the key "x" instead, "2" is missing and
            // the entries go under "$array".
            bool dense = true;
            for (qsizetype i = 0; i < entries.size() && dense; ++i)
                dense = entries.contains(QString::number(i));
            if (dense) {
                QJsonArray items;
                // Fetched by number, because QJsonObject sorts its keys as text and would put "10"
                // before "2".
                for (qsizetype i = 0; i < entries.size(); ++i)
                    items.append(entries.value(QString::number(i)));
                result = items;
            } else {
                result = QJsonObject{{QStringLiteral("$array"), entries}};
            }
        }
    } else {
        QJsonObject members;
        for (qsizetype i = 0; i < v.memberCount(); ++i)
            members.insert(v.memberName(i), form(v.memberValue(i), path));
        // Added last, so the class name replaces a member that happens to have this key.
        if (!v.className().isEmpty())
            members.insert(QStringLiteral("__className__"), v.className());
        result = members;
    }
    path.pop_back();
    return result;
}

} // namespace

QJsonValue oracleForm(const amf::Value& value) {
    std::vector<amf::Value> path;
    return form(value, path);
}

QJsonValue oracleForm(const QVariant& value) {
    // An invalid QVariant stands for undefined, while one holding nullptr stands for null;
    // variantFromOracle() keeps the same distinction.
    if (!value.isValid())
        return QJsonObject{{QStringLiteral("$undefined"), true}};
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return QJsonValue::Null;
    case QMetaType::QDateTime:
        return QJsonObject{{QStringLiteral("$date"), double(value.toDateTime().toMSecsSinceEpoch())}};
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : value.toList())
            items.append(oracleForm(item));
        return items;
    }
    case QMetaType::QVariantMap: {
        QJsonObject members;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members.insert(it.key(), oracleForm(it.value()));
        return members;
    }
    case QMetaType::Double:
        return number(value.toDouble());
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant variantFromOracle(const QJsonValue& json) {
    if (json.isNull())
        return QVariant::fromValue(nullptr);
    if (json.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : json.toArray())
            list.append(variantFromOracle(item));
        return list;
    }
    if (json.isObject()) {
        const QJsonObject o = json.toObject();
        // The markers are looked for before the object is taken for a map, or a date would come
        // back as a map with the key "$date".
        if (o.contains(QStringLiteral("$undefined")))
            return QVariant();
        if (o.contains(QStringLiteral("$date")))
            return QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("$date")).toDouble()),
                                                  QTimeZone::utc());
        QVariantMap map;
        for (auto it = o.begin(); it != o.end(); ++it)
            map.insert(it.key(), variantFromOracle(it.value()));
        return map;
    }
    return json.toVariant();
}
