/*
 * Adds correlationId to the base fields; extraMemberNames() and writeExtraMembers() must keep the
 * same members in the same order, since names and values are supplied separately.
 */
#include "remoting/AsyncMessage.h"

#include "amf/Value.h"

namespace remoting {

QStringList AsyncMessage::extraMemberNames() const {
    return {QStringLiteral("correlationId")};
}

void AsyncMessage::writeExtraMembers(amf::Amf3Writer& writer) const {
    writeString(writer, correlationId);
}

void AsyncMessage::readAsync(const amf::Value& value, const std::shared_ptr<const amf::Document>& document) {
    readBase(value, document);
    correlationId = idOrString(value.member(u"correlationId"));
}

} // namespace remoting
