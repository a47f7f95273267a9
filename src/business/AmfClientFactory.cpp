/*
 * Joins the business layer's client and responder interfaces to the remoting layer. A call or
 * sign-in goes out through a RemoteObject or its channel set and yields a token; attach() hangs
 * the responder on that token, and an adapter later turns the result or fault event into a
 * RemoteResult or RemoteFault. Clients given the same channel set by boundTo() sign in and out
 * through it together, while withEndpoint() gives a client its own address.
 */
#include "business/AmfClientFactory.h"

#include "business/ExtraCertificateAuthorities.h"
#include "remoting/AsyncToken.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"
#include "remoting/FaultEvent.h"
#include "remoting/IResponder.h"
#include "remoting/RemoteObject.h"
#include "remoting/ResultEvent.h"

namespace {

// Hands the remoting layer's outcome to a responder, in the responder's terms.
class ResponderAdapter : public remoting::IResponder {
public:
    // The reader is asked of m_responder because the parameter has been moved from by then. This
    // relies on m_responder being declared before m_reader; the responder must not be null, which
    // attach() checks.
    explicit ResponderAdapter(std::shared_ptr<RemoteResponder> responder)
        : m_responder(std::move(responder)), m_reader(m_responder->resultReader()) {}

    void result(const remoting::ResultEvent& event) override {
        RemoteResult reply;
        // A value the reply reader took from the raw bytes wins: the result reader is not run and
        // no decoded value is looked at.
        if (event.readResult().has_value()) {
            reply.read = event.readResult();
            m_responder->result(reply);
            return;
        }
        const amf::Value& value = event.result();
        if (m_reader)
            reply.result = m_reader(value);
        // Covers both a missing reader and one that declined the value. A null or undefined reply
        // is left as an invalid QVariant instead of being converted.
        if (!reply.result.isValid() && !value.isNullOrUndefined())
            reply.result = value.toVariant();
        m_responder->result(reply);
    }
    void fault(const remoting::FaultEvent& event) override { m_responder->fault(RemoteFault{event.fault()}); }

private:
    std::shared_ptr<RemoteResponder> m_responder;
    RemoteResponder::ResultReader m_reader;
};

class AmfRemoteObjectClient : public RemoteObjectClient {
public:
    explicit AmfRemoteObjectClient(remoting::RemoteObject remote) : m_remote(std::move(remote)) {}

    QString destination() const override { return m_remote.destination(); }

    void call(const QString& operation, const QVariantList& args,
              std::shared_ptr<RemoteResponder> responder) override {
        if (!responder) {
            m_remote.callAndForget(operation, args);
            return;
        }
        attach(m_remote.call(operation, args), std::move(responder));
    }
    void login(const QString& userName, const QString& password,
               std::shared_ptr<RemoteResponder> responder) override {
        attach(m_remote.channelSet()->login(userName, password), std::move(responder));
    }
    void logout(std::shared_ptr<RemoteResponder> responder) override {
        attach(m_remote.channelSet()->logout(), std::move(responder));
    }
    // Without a token attach() does nothing, so the responder hears neither result nor fault and
    // the caller has to act on the false.
    bool loginAgain(std::shared_ptr<RemoteResponder> responder) override {
        const std::shared_ptr<remoting::AsyncToken> token = m_remote.channelSet()->loginAgain();
        attach(token, std::move(responder));
        return token != nullptr;
    }

private:
    static void attach(const std::shared_ptr<remoting::AsyncToken>& token,
                       std::shared_ptr<RemoteResponder> responder) {
        if (!token || !responder)
            return;
        // The responder is asked for its reader before the last line moves it into the adapter.
        if (RemoteResponder::ReplyReader reader = responder->replyReader())
            token->setReplyReader(std::move(reader));
        token->addResponder(std::make_shared<ResponderAdapter>(std::move(responder)));
    }
    remoting::RemoteObject m_remote;
};

} // namespace

namespace AmfClientFactory {

std::shared_ptr<remoting::ChannelSet> makeChannelSet(const QString& channelId, const QString& endpoint,
                                                     int httpIdleTimeoutMs) {
    auto channelSet = remoting::ChannelSet::forEndpoint(endpoint, channelId);
    channelSet->channel().setHttpIdleTimeout(httpIdleTimeoutMs);
    channelSet->addTrustedCaCertificates(ExtraCertificateAuthorities::all());
    return channelSet;
}

std::shared_ptr<RemoteObjectClient> boundTo(std::shared_ptr<remoting::ChannelSet> channelSet,
                                            const QString& destination, int requestTimeoutSeconds) {
    remoting::RemoteObject remote(destination);
    remote.setChannelSet(std::move(channelSet));
    // Timeouts come in seconds and are handed on in milliseconds: 10 becomes 10000.
    remote.setRequestTimeout(requestTimeoutSeconds * 1000);
    return std::make_shared<AmfRemoteObjectClient>(std::move(remote));
}

std::shared_ptr<RemoteObjectClient> withEndpoint(const QString& endpoint, const QString& destination,
                                                 int requestTimeoutSeconds) {
    remoting::RemoteObject remote(destination);
    remote.setEndpoint(endpoint);
    // Needed here because this client does not come with a set from makeChannelSet(), which adds
    // the extra authorities itself.
    remote.channelSet()->addTrustedCaCertificates(ExtraCertificateAuthorities::all());
    remote.setRequestTimeout(requestTimeoutSeconds * 1000);
    return std::make_shared<AmfRemoteObjectClient>(std::move(remote));
}

} // namespace AmfClientFactory
