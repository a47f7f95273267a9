/*
 * Converts the text of a JSON array into a QVariantList, recursing through nested arrays and
 * objects. The C++ type chosen for each number decides how it is later written, so that choice is
 * made here.
 */
#include "JsonArguments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace {
constexpr double minInteger = -268435456.0; // -2^28
constexpr double maxInteger = 268435455.0;  // 2^28 - 1
} // namespace

std::optional<QVariantList> JsonArguments::parse(const QString& text, QString* error) {
    QJsonParseError parseError;
    // The offset in the error message counts UTF-8 bytes, not characters, because the text is
    // converted before parsing.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the arguments are not JSON: %1 at offset %2")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("the arguments must be a JSON array, e.g. '[\"10.20.30.40\", 57]'");
        return std::nullopt;
    }
    return toVariant(document.array()).toList();
}

QVariant JsonArguments::toVariant(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Both 57 and 57.0 become int 57, while 1.5 and 268435456 stay double. Negative zero also
        // stays double, since an int would lose its sign.
        if (std::trunc(number) == number && number >= minInteger && number <= maxInteger &&
            !(number == 0 && std::signbit(number)))
            return int(number);
        return number;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList items;
        for (const QJsonValue& item : value.toArray())
            items.append(toVariant(item));
        return items;
    }
    case QJsonValue::Object: {
        QVariantMap members;
        const QJsonObject object = value.toObject();
        // QVariantMap sorts by key, so members don't keep the order in which they were typed.
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert(it.key(), toVariant(it.value()));
        return members;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // A null becomes a valid QVariant holding nullptr, which keeps it distinct from a
    // default-constructed, invalid QVariant.
    return QVariant::fromValue(nullptr);
}
