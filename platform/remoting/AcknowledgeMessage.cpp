/*
 * Accepts a decoded value as an acknowledge message when its class is the full, Ext or small form;
 * any other class yields nullopt, and readAsync() fills the fields of a match.
 */
#include "remoting/AcknowledgeMessage.h"

#include "amf/ClassNames.h"
#include "amf/Value.h"

namespace remoting {

std::optional<AcknowledgeMessage> AcknowledgeMessage::fromAmf(const amf::Value& value,
                                                              std::shared_ptr<const amf::Document> document) {
    if (!hasClass(value, {ClassName, "flex.messaging.messages.AcknowledgeMessageExt",
                          amf::classnames::SmallAcknowledge}))
        return std::nullopt;
    AcknowledgeMessage message;
    message.readAsync(value, document);
    return message;
}

} // namespace remoting
