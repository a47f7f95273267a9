#pragma once

#include "remoting/AbstractMessage.h"

#include <optional>

namespace remoting {

// A call of one operation of a destination; the body is the array of arguments.
class RemotingMessage : public AbstractMessage {
public:
    static constexpr char ClassName[] = "flex.messaging.messages.RemotingMessage";

    RemotingMessage() = default;

    QString className() const override { return QString::fromLatin1(ClassName); }
    std::unique_ptr<AbstractMessage> clone() const override {
        return std::make_unique<RemotingMessage>(*this);
    }

    // Empty when the value is not a remoting message.
    static std::optional<RemotingMessage> fromAmf(const amf::Value& value,
                                                  std::shared_ptr<const amf::Document> document);

    QString operation;
    QString source;

protected:
    QStringList extraMemberNames() const override;
    void writeExtraMembers(amf::Amf3Writer& writer) const override;
};

} // namespace remoting
