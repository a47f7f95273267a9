#pragma once

#include "amf/Result.h"
#include "amf/Value.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace remoting {

// A server's reply packet: bodies addressed to "<response URI>/onResult" or "/onStatus", and the
// AppendToGatewayUrl header that moves the session into the URL.
struct ReplyPacket {
    struct Body {
        QString targetUri;
        amf::Value message;

        bool isStatus() const { return targetUri.endsWith(QLatin1String("/onStatus")); }
    };

    static constexpr char AppendToGatewayUrl[] = "AppendToGatewayUrl";

    QString appendToGatewayUrl;
    std::vector<Body> bodies;
    std::shared_ptr<const amf::Document> document;

    static amf::Result<ReplyPacket> decode(QByteArrayView bytes);
    // Without decoding: the packet has no headers and one body, addressed to an onResult target.
    static bool isLoneResult(QByteArrayView bytes);

    // The body answering responseUri ("/3" → "/3/onResult" or "/3/onStatus"). A reply of one body
    // answers the one request of its POST whatever its target says; null when nothing answers.
    const Body* answerTo(const QString& responseUri) const;
};

} // namespace remoting
