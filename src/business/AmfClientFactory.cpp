#include "business/AmfClientFactory.h"

#include "commands/BaseCommand.h"

#include <QTimer>

// Until the AMF channel is wired in, every call ends as a connect fault, delivered later like a reply.
namespace {
class UnconnectedClient : public RemoteObjectClient {
public:
    explicit UnconnectedClient(QString destination) : m_destination(std::move(destination)) {}
    QString destination() const override { return m_destination; }
    void call(const QString&, const QVariantList&, std::shared_ptr<BaseCommand> responder,
              ResultShape) override {
        failLater(std::move(responder));
    }
    void login(const QString&, const QString&, std::shared_ptr<BaseCommand> responder) override {
        failLater(std::move(responder));
    }
    void logout(std::shared_ptr<BaseCommand> responder) override { failLater(std::move(responder)); }

private:
    static void failLater(std::shared_ptr<BaseCommand> responder) {
        if (!responder)
            return;
        QTimer::singleShot(0, [responder] {
            responder->fault(
                RemoteFault{Fault{"Channel.Connect.Failed", "No channel", "No AMF channel available"}});
        });
    }
    QString m_destination;
};
} // namespace

namespace AmfClientFactory {
std::shared_ptr<RemoteObjectClient> boundTo(std::shared_ptr<remoting::ChannelSet>, const QString& destination,
                                            int) {
    return std::make_shared<UnconnectedClient>(destination);
}
std::shared_ptr<RemoteObjectClient> withEndpoint(const QString&, const QString& destination, int) {
    return std::make_shared<UnconnectedClient>(destination);
}
std::shared_ptr<remoting::ChannelSet> makeChannelSet(const QString&, const QString&, int) {
    return nullptr;
}
} // namespace AmfClientFactory
