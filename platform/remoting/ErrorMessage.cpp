/*
 * Turns a decoded AMF error into an ErrorMessage and writes one back, adding five fault members to
 * those that AcknowledgeMessage handles.
 */
#include "remoting/ErrorMessage.h"

#include "amf/Value.h"

namespace remoting {

std::optional<ErrorMessage> ErrorMessage::fromAmf(const amf::Value& value,
                                                  std::shared_ptr<const amf::Document> document) {
    if (!hasClass(value, {ClassName}))
        return std::nullopt;
    ErrorMessage message;
    message.readAsync(value, document);
    message.faultCode = value.member(u"faultCode").toString();
    message.faultString = value.member(u"faultString").toString();
    message.faultDetail = value.member(u"faultDetail").toString();
    // These two stay in decoded form and share the document, which keeps it alive for as long as
    // the message needs them.
    message.rootCause = Payload::fromDecoded(value.member(u"rootCause"), document);
    message.extendedData = Payload::fromDecoded(value.member(u"extendedData"), document);
    return message;
}

// Keep this list in step with writeExtraMembers: base members first, then extendedData, faultCode,
// faultDetail, faultString and rootCause in the same order in both.
QStringList ErrorMessage::extraMemberNames() const {
    return AcknowledgeMessage::extraMemberNames() +
           QStringList{QStringLiteral("extendedData"), QStringLiteral("faultCode"),
                       QStringLiteral("faultDetail"), QStringLiteral("faultString"),
                       QStringLiteral("rootCause")};
}

void ErrorMessage::writeExtraMembers(amf::Amf3Writer& writer) const {
    AcknowledgeMessage::writeExtraMembers(writer);
    extendedData.write(writer);
    writeString(writer, faultCode);
    writeString(writer, faultDetail);
    writeString(writer, faultString);
    rootCause.write(writer);
}

} // namespace remoting
