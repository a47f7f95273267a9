#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <utility>

namespace amf {

// A sealed typed object for Amf3Writer::writeVariant(): the class name and the members in the order
// they go on the wire. Put it in a QVariant with QVariant::fromValue().
struct TypedObject {
    QString className;
    QList<std::pair<QString, QVariant>> members;
};

} // namespace amf

Q_DECLARE_METATYPE(amf::TypedObject)
