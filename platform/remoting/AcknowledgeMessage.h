#pragma once

#include "remoting/AsyncMessage.h"

#include <optional>

namespace remoting {

// The server's answer to a message; the body is the result.
class AcknowledgeMessage : public AsyncMessage {
public:
    static constexpr char ClassName[] = "flex.messaging.messages.AcknowledgeMessage";

    AcknowledgeMessage() = default;

    QString className() const override { return QString::fromLatin1(ClassName); }
    std::unique_ptr<AbstractMessage> clone() const override {
        return std::make_unique<AcknowledgeMessage>(*this);
    }

    // Full form or the small DSK form; empty for anything else, error messages included.
    static std::optional<AcknowledgeMessage> fromAmf(const amf::Value& value,
                                                     std::shared_ptr<const amf::Document> document);
};

} // namespace remoting
