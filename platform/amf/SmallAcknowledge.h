#pragma once

#include <QString>
#include <functional>

namespace amf {

class Amf3Writer;

// The fields of a small acknowledge message (DSK) as a server writes it. A field is left out of the
// message when it is empty: no callback, a null id, a zero time. Ids shaped as UUIDs go as 16 bytes,
// others as strings. The callbacks write exactly one value each.
struct SmallAcknowledge {
    std::function<void(Amf3Writer&)> body;
    std::function<void(Amf3Writer&)> headers;
    QString clientId;
    QString destination;
    QString messageId;
    QString correlationId;
    double timestamp = 0;  // ms since the epoch
    double timeToLive = 0; // ms
};

} // namespace amf
