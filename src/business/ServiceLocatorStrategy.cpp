/*
 * Makes one channel set for the server's endpoint at construction and binds each client it hands
 * out to that set, with the destination and time-out declared for the requested name.
 */
#include "business/ServiceLocatorStrategy.h"

#include "business/AmfClientFactory.h"
#include "business/ServerAddress.h"

// m_endpoint is declared before _securedChannelSet and so is ready when the channel set is made
// from it.
ServiceLocatorStrategy::ServiceLocatorStrategy(const QString& host, const QString& port,
                                               const QString& context, bool isHttps)
    : m_endpoint(ServerAddress::endpoint(host, port, isHttps, context)),
      _securedChannelSet(AmfClientFactory::makeChannelSet(CHANNEL_ID, m_endpoint, HTTP_IDLE_TIMEOUT)) {}

std::shared_ptr<RemoteObjectClient> ServiceLocatorStrategy::getRemoteObject(const QString& name) {
    const SpectrumROService::Declaration located = locateRemoteObject(name);
    return AmfClientFactory::boundTo(_securedChannelSet, located.destination, located.requestTimeoutSeconds);
}
