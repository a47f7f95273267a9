/*
 * Holds a fault reply as an acknowledgement extended with three texts and two arbitrary AMF
 * values.
 */
#pragma once

#include "remoting/AcknowledgeMessage.h"

#include <optional>

namespace remoting {

// The server's refusal of a message, or an exception thrown by the called operation.
class ErrorMessage : public AcknowledgeMessage {
public:
    static constexpr char ClassName[] = "flex.messaging.messages.ErrorMessage";

    ErrorMessage() = default;

    QString className() const override { return QString::fromLatin1(ClassName); }
    std::unique_ptr<AbstractMessage> clone() const override { return std::make_unique<ErrorMessage>(*this); }

    // Empty unless the value's class is ClassName; unlike CommandMessage, it accepts no second
    // form.
    static std::optional<ErrorMessage> fromAmf(const amf::Value& value,
                                               std::shared_ptr<const amf::Document> document);

    QString faultCode;
    QString faultString;
    QString faultDetail;
    // Both payloads start as null; after fromAmf they share ownership of the decoded document.
    Payload rootCause;
    Payload extendedData;

protected:
    QStringList extraMemberNames() const override;
    void writeExtraMembers(amf::Amf3Writer& writer) const override;
};

} // namespace remoting
