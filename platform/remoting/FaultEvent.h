#pragma once

#include "remoting/ErrorMessage.h"
#include "remoting/Fault.h"

#include <memory>
#include <optional>

namespace remoting {

class AsyncToken;

// A call's failure: the fault, and the server's error message when the server sent one.
class FaultEvent {
public:
    FaultEvent(Fault fault, std::optional<ErrorMessage> message, std::shared_ptr<AsyncToken> token)
        : m_fault(std::move(fault)), m_message(std::move(message)), m_token(std::move(token)) {}

    const Fault& fault() const { return m_fault; }
    const std::optional<ErrorMessage>& message() const { return m_message; }
    const std::shared_ptr<AsyncToken>& token() const { return m_token; }

private:
    Fault m_fault;
    std::optional<ErrorMessage> m_message;
    std::shared_ptr<AsyncToken> m_token;
};

} // namespace remoting
