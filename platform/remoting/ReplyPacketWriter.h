#pragma once

#include "remoting/AcknowledgeMessage.h"
#include "remoting/ErrorMessage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace remoting {

// Builds a reply packet the way a Java remoting server writes it (version 3, value lengths of 1).
class ReplyPacketWriter {
public:
    void setAppendToGatewayUrl(const QString& suffix) { m_appendToGatewayUrl = suffix; }
    // Target "<responseUri>/onResult".
    void addResult(const QString& responseUri, const AcknowledgeMessage& message);
    // Target "<responseUri>/onStatus".
    void addStatus(const QString& responseUri, const ErrorMessage& message);

    QByteArray finish() const;

private:
    struct Body {
        QString targetUri;
        std::shared_ptr<const AbstractMessage> message;
    };

    QString m_appendToGatewayUrl;
    std::vector<Body> m_bodies;
};

} // namespace remoting
