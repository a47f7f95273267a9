/*
 * Reads a command message from a decoded AMF value and supplies the one member, operation, that it
 * adds to those AsyncMessage handles.
 */
#include "remoting/CommandMessage.h"

#include "amf/Amf3Writer.h"
#include "amf/ClassNames.h"
#include "amf/Value.h"

namespace remoting {

std::optional<CommandMessage> CommandMessage::fromAmf(const amf::Value& value,
                                                      std::shared_ptr<const amf::Document> document) {
    if (!hasClass(value,
                  {ClassName, "flex.messaging.messages.CommandMessageExt", amf::classnames::SmallCommand}))
        return std::nullopt;
    CommandMessage message;
    message.readAsync(value, document);
    message.operation = int(value.member(u"operation").toInteger(Unknown));
    return message;
}

// Names and values are produced separately, so both this list and writeExtraMembers put the base
// class's members first and operation last.
QStringList CommandMessage::extraMemberNames() const {
    return AsyncMessage::extraMemberNames() + QStringList{QStringLiteral("operation")};
}

void CommandMessage::writeExtraMembers(amf::Amf3Writer& writer) const {
    AsyncMessage::writeExtraMembers(writer);
    writer.writeInteger(operation);
}

} // namespace remoting
