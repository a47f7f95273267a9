#pragma once

#include "amf/Packet.h"

#include <QJsonObject>
#include <QJsonValue>

namespace amf {

// A readable JSON rendering for tools and tests. Strings, booleans, null and finite numbers are
// plain JSON; integers and doubles both as numbers. Other kinds are objects tagged "$type":
// undefined, date ("ms", "iso"), xml/xml-document ("text"), byte-array ("hex"), vectors ("fixed",
// "items", object vectors "typeName"), dictionary ("weakKeys", "entries": [[key, value], ...]),
// non-finite doubles ("value": "NaN"/"Infinity"/"-Infinity"). Arrays are JSON arrays, or objects with
// "dense" and "associative" when they have an associative part. Objects carry "$class", "$sealed"
// (names), "$dynamic", "$externalizable" (when set) and then their members. A cycle renders as
// {"$type": "cycle"}; rendering stops ({"$type": "truncated"}) after `maxNodes` nodes (shared
// subtrees render once per path) and below 600 containers on one path.
QJsonValue toJson(const Value& value, qint64 maxNodes = 1000000);
// {"version", "headers": [{"name", "mustUnderstand", "value"}], "bodies": [{"target", "response", "value"}]}
QJsonObject toJson(const Packet& packet);

} // namespace amf
