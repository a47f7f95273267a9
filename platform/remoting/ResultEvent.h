#pragma once

#include "remoting/AcknowledgeMessage.h"

#include <memory>

namespace remoting {

class AsyncToken;

// A call's reply. result() stays valid while the event (or a copy of document()) is held.
class ResultEvent {
public:
    ResultEvent(AcknowledgeMessage message, std::shared_ptr<AsyncToken> token)
        : m_message(std::move(message)), m_token(std::move(token)) {}

    amf::Value result() const { return m_message.body.value(); }
    const Payload& payload() const { return m_message.body; }
    std::shared_ptr<const amf::Document> document() const { return m_message.body.document(); }
    const AcknowledgeMessage& message() const { return m_message; }
    const std::shared_ptr<AsyncToken>& token() const { return m_token; }

private:
    AcknowledgeMessage m_message;
    std::shared_ptr<AsyncToken> m_token;
};

} // namespace remoting
