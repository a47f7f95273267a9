#pragma once

#include "remoting/AbstractMessage.h"
#include "remoting/AcknowledgeMessage.h"
#include "remoting/ErrorMessage.h"
#include "remoting/Fault.h"
#include "remoting/IResponder.h"

#include <QByteArrayView>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace remoting {

class Channel;
class ChannelSet;
class RemoteObject;

// The pending outcome of one sent message. Responders attach to it right after the call; the outcome
// reaches them later from the event loop, exactly once. The token owns responders added with
// addResponder() until then (so a command lives as long as its call), and never calls a responder added
// with addWeakResponder() whose owner has gone. A token also keeps its channel set alive until the
// outcome is delivered, so a call outlives the remote object and the channel set that made it.
class AsyncToken : public std::enable_shared_from_this<AsyncToken> {
public:
    static std::shared_ptr<AsyncToken> create(std::shared_ptr<const AbstractMessage> message);

    AsyncToken(const AsyncToken&) = delete;
    AsyncToken& operator=(const AsyncToken&) = delete;

    // The message as sent (the channel fills in DSId and DSEndpoint when it sends it).
    const AbstractMessage& message() const { return *m_message; }

    void addResponder(std::shared_ptr<IResponder> responder);
    void addWeakResponder(std::weak_ptr<IResponder> responder);
    bool hasResponder() const { return !m_responders.empty(); }

    // False once the outcome is known (delivered or about to be).
    bool isPending() const { return !m_completed; }

    // Reads the result straight from the reply's bytes, skipping the general decoding of the reply.
    // It is offered the whole reply packet when that packet has no headers and one body, addressed to
    // an onResult target. It returns what it read only when that body is an acknowledge message whose
    // body it read in full; the responders then get it as ResultEvent::readResult() (and a null
    // result()). Empty means "not mine": the reply is decoded and delivered as usual. Such a reply's
    // acknowledge headers are not read: the session's DSId comes from the connect ping, which is
    // never read this way. Set it right after the call, like the responders. It runs on a worker
    // thread, on its own copy of the reply: it must touch nothing another thread changes (what it
    // needs of the caller's state, it takes by value when it is made); the outcome is still delivered
    // on the channel's thread, in the order the replies arrived.
    using ReplyReader = std::function<std::any(QByteArrayView reply)>;
    void setReplyReader(ReplyReader reader) { m_replyReader = std::move(reader); }
    const ReplyReader& replyReader() const { return m_replyReader; }

private:
    friend class Channel;
    friend class ChannelSet;
    friend class RemoteObject;

    explicit AsyncToken(std::shared_ptr<const AbstractMessage> message) : m_message(std::move(message)) {}

    // The first completion wins; delivery is posted to the event loop.
    void completeWithResult(AcknowledgeMessage message, std::any readResult = {});
    void completeWithFault(Fault fault, std::optional<ErrorMessage> message = std::nullopt);
    void keepAlive(std::shared_ptr<const void> owner) { m_keepAlive = std::move(owner); }
    // Runs before the other responders (the channel set learns of a login this way).
    void addFirstResponder(std::shared_ptr<IResponder> responder);

    void post(std::function<void()> delivery);
    void release();

    struct Entry {
        std::shared_ptr<IResponder> owned;
        std::weak_ptr<IResponder> weak;
    };
    std::shared_ptr<const AbstractMessage> m_message;
    std::vector<Entry> m_responders;
    std::shared_ptr<const void> m_keepAlive;
    ReplyReader m_replyReader;
    bool m_completed = false;
};

} // namespace remoting
