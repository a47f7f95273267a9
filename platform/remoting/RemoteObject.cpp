/*
 * Turns an operation name and its arguments into a RemotingMessage and sends it through the bound
 * channel set. The object holds just the settings for this, and they are read at the moment of the
 * call, so later changes do not touch a call already made.
 */
#include "remoting/RemoteObject.h"

#include "remoting/AsyncToken.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"
#include "remoting/FaultCode.h"
#include "remoting/RemotingMessage.h"

namespace remoting {

RemoteObject::RemoteObject(QString destination) : m_destination(std::move(destination)) {}

void RemoteObject::setChannelSet(std::shared_ptr<ChannelSet> channelSet) {
    m_channelSet = std::move(channelSet);
}

// Replaces the channel set bound before; the new one is signed out, so a login has to be made
// again.
void RemoteObject::setEndpoint(const QString& endpoint, const QString& channelId) {
    m_channelSet = ChannelSet::forEndpoint(endpoint, channelId);
}

QString RemoteObject::endpoint() const {
    return m_channelSet ? m_channelSet->channel().endpoint() : QString();
}

std::shared_ptr<AsyncToken> RemoteObject::call(const QString& operation,
                                               const QVariantList& arguments) const {
    auto message = std::make_shared<RemotingMessage>();
    message->messageId = AbstractMessage::createMessageId();
    message->destination = m_destination;
    message->operation = operation;
    message->source = m_source;
    message->body = Payload::fromVariant(arguments);
    // Nothing is sent in this case, but the caller still gets a token, already completed with a
    // fault, which is why the message is built first. If both are missing, the detail names the
    // channel set.
    if (!m_channelSet || m_destination.isEmpty()) {
        auto token = AsyncToken::create(std::move(message));
        token->completeWithFault(Fault(QString::fromLatin1(FaultCode::MessageSend),
                                       QStringLiteral("Send failed"),
                                       m_channelSet ? QStringLiteral("the remote object has no destination")
                                                    : QStringLiteral("the remote object has no channel set "
                                                                     "and no endpoint")));
        return token;
    }
    return m_channelSet->send(std::move(message), m_requestTimeoutMs);
}

// The token is dropped, so a fault goes unnoticed here, even the one for a missing channel set.
void RemoteObject::callAndForget(const QString& operation, const QVariantList& arguments) const {
    call(operation, arguments);
}

} // namespace remoting
