#pragma once

#include <QString>
#include <QStringList>

namespace amf {

// The shape of an AMF3 object: class name ("" for anonymous objects), the sealed member names in wire
// order, and whether dynamic members follow or the class writes its own bytes (externalizable).
//
// Decoded externalizable objects the library knows show their content as sealed members:
// ArrayCollection has "source", ObjectProxy has "object", and the small message forms have one
// member per field present (body, clientId, destination, headers, messageId, timestamp, timeToLive,
// correlationId, operation).
struct Traits {
    QString className;
    QStringList sealedNames;
    bool dynamic = false;
    bool externalizable = false;

    bool isAnonymous() const { return className.isEmpty(); }
    friend bool operator==(const Traits&, const Traits&) = default;
};

} // namespace amf
