#include "business/AmfClientFactory.h"

#include "business/PointListReader.h"
#include "commands/BaseCommand.h"
#include "remoting/AsyncToken.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"
#include "remoting/FaultEvent.h"
#include "remoting/IResponder.h"
#include "remoting/RemoteObject.h"
#include "remoting/ResultEvent.h"

namespace {

Fault toFault(const remoting::Fault& f) {
    return Fault{f.faultCode(), f.faultString(), f.faultDetail()};
}

// Hands the remoting layer's outcome to a command, in the command's terms.
class CommandResponder : public remoting::IResponder {
public:
    CommandResponder(std::shared_ptr<BaseCommand> command, RemoteObjectClient::ResultShape shape)
        : m_command(std::move(command)), m_shape(shape) {}

    void result(const remoting::ResultEvent& event) override {
        const amf::Value value = event.result();
        RemoteResult reply;
        if (m_shape == RemoteObjectClient::ResultShape::PointList) {
            if (SharedPointList points = PointListReader::read(value))
                reply.result = QVariant::fromValue(points);
            else if (!value.isNullOrUndefined())
                reply.result = value.toVariant();
        } else if (!value.isNullOrUndefined()) {
            reply.result = value.toVariant();
        }
        m_command->result(reply);
    }
    void fault(const remoting::FaultEvent& event) override {
        m_command->fault(RemoteFault{toFault(event.fault())});
    }

private:
    std::shared_ptr<BaseCommand> m_command;
    RemoteObjectClient::ResultShape m_shape;
};

class AmfRemoteObjectClient : public RemoteObjectClient {
public:
    explicit AmfRemoteObjectClient(remoting::RemoteObject remote) : m_remote(std::move(remote)) {}

    QString destination() const override { return m_remote.destination(); }

    void call(const QString& operation, const QVariantList& args, std::shared_ptr<BaseCommand> responder,
              ResultShape shape) override {
        if (!responder) {
            m_remote.callAndForget(operation, args);
            return;
        }
        attach(m_remote.call(operation, args), std::move(responder), shape);
    }
    void login(const QString& userName, const QString& password,
               std::shared_ptr<BaseCommand> responder) override {
        attach(m_remote.channelSet()->login(userName, password), std::move(responder), ResultShape::Plain);
    }
    void logout(std::shared_ptr<BaseCommand> responder) override {
        attach(m_remote.channelSet()->logout(), std::move(responder), ResultShape::Plain);
    }
    bool loginAgain(std::shared_ptr<BaseCommand> responder) override {
        const std::shared_ptr<remoting::AsyncToken> token = m_remote.channelSet()->loginAgain();
        attach(token, std::move(responder), ResultShape::Plain);
        return token != nullptr;
    }

private:
    static void attach(const std::shared_ptr<remoting::AsyncToken>& token,
                       std::shared_ptr<BaseCommand> command, ResultShape shape) {
        if (token && command)
            token->addResponder(std::make_shared<CommandResponder>(std::move(command), shape));
    }
    remoting::RemoteObject m_remote;
};

} // namespace

namespace AmfClientFactory {

std::shared_ptr<remoting::ChannelSet> makeChannelSet(const QString& channelId, const QString& endpoint,
                                                     int httpIdleTimeoutMs) {
    auto channelSet = remoting::ChannelSet::forEndpoint(endpoint, channelId);
    channelSet->channel().setHttpIdleTimeout(httpIdleTimeoutMs);
    return channelSet;
}

std::shared_ptr<RemoteObjectClient> boundTo(std::shared_ptr<remoting::ChannelSet> channelSet,
                                            const QString& destination, int requestTimeoutSeconds) {
    remoting::RemoteObject remote(destination);
    remote.setChannelSet(std::move(channelSet));
    remote.setRequestTimeout(requestTimeoutSeconds * 1000);
    return std::make_shared<AmfRemoteObjectClient>(std::move(remote));
}

std::shared_ptr<RemoteObjectClient> withEndpoint(const QString& endpoint, const QString& destination,
                                                 int requestTimeoutSeconds) {
    remoting::RemoteObject remote(destination);
    remote.setEndpoint(endpoint);
    remote.setRequestTimeout(requestTimeoutSeconds * 1000);
    return std::make_shared<AmfRemoteObjectClient>(std::move(remote));
}

} // namespace AmfClientFactory
