#pragma once

#include "remoting/AcknowledgeMessage.h"

#include <any>
#include <memory>

namespace remoting {

class AsyncToken;

// A call's reply. result() stays valid while the event (or a copy of document()) is held.
class ResultEvent {
public:
    ResultEvent(AcknowledgeMessage message, std::shared_ptr<AsyncToken> token, std::any readResult = {})
        : m_message(std::move(message)), m_token(std::move(token)), m_readResult(std::move(readResult)) {}

    amf::Value result() const { return m_message.body.value(); }
    const Payload& payload() const { return m_message.body; }
    std::shared_ptr<const amf::Document> document() const { return m_message.body.document(); }
    const AcknowledgeMessage& message() const { return m_message; }
    const std::shared_ptr<AsyncToken>& token() const { return m_token; }
    // What the token's reply reader made of the reply's bytes; empty when the reply was decoded.
    const std::any& readResult() const { return m_readResult; }

private:
    AcknowledgeMessage m_message;
    std::shared_ptr<AsyncToken> m_token;
    std::any m_readResult;
};

} // namespace remoting
