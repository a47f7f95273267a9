#pragma once

#include "amf/Result.h"
#include "amf/Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace remoting {

class AbstractMessage;

// The HTTP body a Flex-style client POSTs: an AMF0 packet whose bodies each carry one message,
// addressed to target "null" with response URI "/n", the message wrapped in a one-element strict array.
struct RequestPacket {
    struct Body {
        QString targetUri;
        QString responseUri;
        amf::Value message;
    };

    std::vector<Body> bodies;
    std::shared_ptr<const amf::Document> document;

    // A packet of one body, as this client sends it.
    static QByteArray encode(const AbstractMessage& message, const QString& responseUri);
    // Any request packet (for servers and tests); bodies not wrapped in an array are taken as they are.
    static amf::Result<RequestPacket> decode(QByteArrayView bytes);
};

} // namespace remoting
