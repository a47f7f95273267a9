#pragma once

#include "remoting/AsyncMessage.h"

#include <optional>

namespace remoting {

// A message to the channel or the server itself rather than to a destination: ping, login, logout, ...
class CommandMessage : public AsyncMessage {
public:
    static constexpr char ClassName[] = "flex.messaging.messages.CommandMessage";
    // The destination of login and logout.
    static constexpr char AuthDestination[] = "auth";

    enum Operation : int {
        Subscribe = 0,
        Unsubscribe = 1,
        Poll = 2,
        ClientPing = 5,
        Login = 8,
        Logout = 9,
        Disconnect = 12,
        Unknown = 10000,
    };

    CommandMessage() = default;
    explicit CommandMessage(int operation) : operation(operation) {}

    QString className() const override { return QString::fromLatin1(ClassName); }
    std::unique_ptr<AbstractMessage> clone() const override {
        return std::make_unique<CommandMessage>(*this);
    }

    // Full form or the small DSC form; empty when the value is neither.
    static std::optional<CommandMessage> fromAmf(const amf::Value& value,
                                                 std::shared_ptr<const amf::Document> document);

    int operation = Unknown;

protected:
    QStringList extraMemberNames() const override;
    void writeExtraMembers(amf::Amf3Writer& writer) const override;
};

} // namespace remoting
