/*
 * Hands the outcome of one message to its responders. The first completion sets m_completed and
 * posts a delivery; the delivery builds one event, calls the responders in list order and then
 * releases what the token held. Because delivery is queued, a responder attached after a
 * completion, but before control returns to the event loop, is still called.
 */
#include "remoting/AsyncToken.h"

#include "remoting/FaultEvent.h"
#include "remoting/ResultEvent.h"

#include <QCoreApplication>

namespace remoting {

std::shared_ptr<AsyncToken> AsyncToken::create(std::shared_ptr<const AbstractMessage> message) {
    return std::shared_ptr<AsyncToken>(new AsyncToken(std::move(message)));
}

void AsyncToken::addResponder(std::shared_ptr<IResponder> responder) {
    if (responder)
        m_responders.push_back({std::move(responder), {}});
}

void AsyncToken::addWeakResponder(std::weak_ptr<IResponder> responder) {
    m_responders.push_back({nullptr, std::move(responder)});
}

void AsyncToken::addFirstResponder(std::shared_ptr<IResponder> responder) {
    m_responders.insert(m_responders.begin(), {std::move(responder), {}});
}

void AsyncToken::completeWithResult(AcknowledgeMessage message, std::any readResult) {
    if (m_completed)
        return;
    m_completed = true;
    post([self = shared_from_this(), message = std::move(message), readResult = std::move(readResult)] {
        const ResultEvent event(message, self, readResult);
        // Moving the list out keeps the loop valid if a responder adds another to this token; one
        // added that late lands in the emptied list, which release() clears uncalled.
        const std::vector<Entry> responders = std::move(self->m_responders);
        for (const Entry& entry : responders) {
            if (const std::shared_ptr<IResponder> responder = entry.owned ? entry.owned : entry.weak.lock())
                responder->result(event);
        }
        self->release();
    });
}

void AsyncToken::completeWithFault(Fault fault, std::optional<ErrorMessage> message) {
    if (m_completed)
        return;
    m_completed = true;
    post([self = shared_from_this(), fault = std::move(fault), message = std::move(message)] {
        const FaultEvent event(fault, message, self);
        const std::vector<Entry> responders = std::move(self->m_responders);
        for (const Entry& entry : responders) {
            if (const std::shared_ptr<IResponder> responder = entry.owned ? entry.owned : entry.weak.lock())
                responder->fault(event);
        }
        self->release();
    });
}

void AsyncToken::post(std::function<void()> delivery) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(delivery), Qt::QueuedConnection);
}

void AsyncToken::release() {
    m_responders.clear();
    m_replyReader = nullptr;
    // This can drop the last reference to the channel set and destroy it; the token itself
    // survives, held by the delivery's self.
    m_keepAlive.reset();
}

} // namespace remoting
