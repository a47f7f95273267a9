/*
 * Lets the AMF tests compare in both directions as plain strings: written bytes against hex
 * tables, decoded values against JSON literals.
 */
#pragma once

#include "amf/Json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Test helpers: hex with spaces for readable byte tables, compact JSON of a decoded value.
inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QString spacedHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

inline QString compactJson(const amf::Value& value) {
    const QJsonValue json = amf::toJson(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    // QJsonDocument takes an object or an array at its top, so a scalar is wrapped first: 5
    // becomes [5], and mid() cuts the brackets off.
    QJsonArray wrapper{json};
    const QString text = QString::fromUtf8(QJsonDocument(wrapper).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}
