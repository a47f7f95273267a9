#pragma once

#include "remoting/AbstractMessage.h"

namespace remoting {

// A message that answers or refers to another: adds the correlation id (the other's messageId).
class AsyncMessage : public AbstractMessage {
public:
    static constexpr char ClassName[] = "flex.messaging.messages.AsyncMessage";

    AsyncMessage() = default;

    QString className() const override { return QString::fromLatin1(ClassName); }
    std::unique_ptr<AbstractMessage> clone() const override { return std::make_unique<AsyncMessage>(*this); }

    QString correlationId;

protected:
    QStringList extraMemberNames() const override;
    void writeExtraMembers(amf::Amf3Writer& writer) const override;
    void readAsync(const amf::Value& value, const std::shared_ptr<const amf::Document>& document);
};

} // namespace remoting
