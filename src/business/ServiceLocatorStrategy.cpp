#include "business/ServiceLocatorStrategy.h"

#include "business/AmfClientFactory.h"

ServiceLocatorStrategy::ServiceLocatorStrategy(const QString& host, const QString& port,
                                               const QString& context, bool isHttps)
    : m_endpoint(endpointFor(host, port, context, isHttps)),
      _securedChannelSet(AmfClientFactory::makeChannelSet(CHANNEL_ID, m_endpoint, HTTP_IDLE_TIMEOUT)) {}

QString ServiceLocatorStrategy::endpointFor(const QString& host, const QString& port, const QString& context,
                                            bool isHttps) {
    QString url = isHttps ? QStringLiteral("https://") : QStringLiteral("http://");
    url += host;
    if (!port.isEmpty())
        url += QLatin1Char(':') + port;
    url += QLatin1Char('/') + context + QStringLiteral("/messagebroker/amf");
    return url;
}

std::shared_ptr<RemoteObjectClient> ServiceLocatorStrategy::getRemoteObject(const QString& name) {
    const SpectrumROService::Declaration located = locateRemoteObject(name);
    return AmfClientFactory::boundTo(_securedChannelSet, located.destination, located.requestTimeoutSeconds);
}
