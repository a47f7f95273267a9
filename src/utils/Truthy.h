#pragma once

#include <QVariant>

// Whether a server's answer counts as a yes: true, a non-zero number, a non-empty text, any object.
inline bool isTruthy(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double d = v.toDouble();
        return d == d && d != 0;
    }
    case QMetaType::QString:
        return !v.toString().isEmpty();
    default:
        return true;
    }
}
