/*
 * Turns a decoded AMF value into a call message, and supplies the two members that such a message
 * adds to the base when written.
 */
#include "remoting/RemotingMessage.h"

#include "amf/Value.h"

namespace remoting {

std::optional<RemotingMessage> RemotingMessage::fromAmf(const amf::Value& value,
                                                        std::shared_ptr<const amf::Document> document) {
    if (!hasClass(value, {ClassName}))
        return std::nullopt;
    RemotingMessage message;
    message.readBase(value, document);
    message.operation = value.member(u"operation").toString();
    message.source = value.member(u"source").toString();
    return message;
}

QStringList RemotingMessage::extraMemberNames() const {
    return {QStringLiteral("operation"), QStringLiteral("source")};
}

// The values carry no names here, so their order has to follow extraMemberNames(): operation, then
// source.
void RemotingMessage::writeExtraMembers(amf::Amf3Writer& writer) const {
    writeString(writer, operation);
    writeString(writer, source);
}

} // namespace remoting
