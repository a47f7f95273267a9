#pragma once

#include "ServiceOutcome.h"
#include "remoting/ErrorMessage.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace sim {

// Builds the reply packet the way a Java remoting server writes it: acknowledgements in the small DSK
// form when the session's client announced a messaging version, in the full form otherwise; error
// messages always in full. remoting::ReplyPacketWriter writes only full forms and takes bodies as
// values, so this adds the small form and bodies written straight from a BodyWriter.
class ReplyComposer {
public:
    struct Acknowledge {
        QString clientId;
        QString messageId;
        QString correlationId;
        QVariantMap headers;             // empty: none
        ServiceOutcome::BodyWriter body; // none: null
        double timestamp = 0;
    };

    void setAppendToGatewayUrl(const QString& suffix) { m_appendToGatewayUrl = suffix; }
    void addAcknowledge(const QString& responseUri, const Acknowledge& ack, bool small);
    void addError(const QString& responseUri, const remoting::ErrorMessage& error);

    QByteArray finish() const;

private:
    struct Body {
        QString targetUri;
        QByteArray amf3; // the message, one AMF3 value with its own reference tables
    };

    QString m_appendToGatewayUrl;
    std::vector<Body> m_bodies;
};

} // namespace sim
