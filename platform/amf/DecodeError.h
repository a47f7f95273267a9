#pragma once

#include <QString>

namespace amf {

// Why decoding stopped, and at which byte of the input.
struct DecodeError {
    QString message;
    qint64 offset = 0;

    QString toString() const { return QStringLiteral("%1 at byte %2").arg(message).arg(offset); }
};

} // namespace amf
