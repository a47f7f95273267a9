#pragma once

#include <QByteArray>
#include <QString>

namespace amf::detail {

// 16 id bytes as uppercase "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; other lengths as uppercase hex.
QString uuidText(const QByteArray& bytes);
// The 16 bytes of an id in that shape (either case); empty when it is not one.
QByteArray uuidBytes(const QString& text);

} // namespace amf::detail
