#pragma once

#include "business/AbstractServiceLocatorStrategy.h"

#include <QString>
#include <memory>

namespace remoting {
class ChannelSet;
}

// Sends every call to the server the user confirmed, through one channel set: a sign-in on it covers
// every later call made through this strategy.
class ServiceLocatorStrategy : public AbstractServiceLocatorStrategy {
public:
    static constexpr int HTTP_IDLE_TIMEOUT = 120000;
    static inline const QString CHANNEL_ID = QStringLiteral("my-amf");

    ServiceLocatorStrategy(const QString& host, const QString& port, const QString& context, bool isHttps);

    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name) override;

    QString endpoint() const { return m_endpoint; }
    const std::shared_ptr<remoting::ChannelSet>& channelSet() const { return _securedChannelSet; }

private:
    QString m_endpoint;
    std::shared_ptr<remoting::ChannelSet> _securedChannelSet;
};
