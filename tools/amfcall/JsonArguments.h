#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <optional>

// Turns the call arguments given as a JSON array into the values the remote object writes: integral
// numbers in the AMF3 integer range as integers, other numbers as doubles, objects as anonymous dynamic
// objects, arrays as arrays.
class JsonArguments {
public:
    JsonArguments() = delete;

    // Empty, with *error set, when the text is not a JSON array.
    static std::optional<QVariantList> parse(const QString& text, QString* error);
    static QVariant toVariant(const QJsonValue& value);
};
