/*
 * Makes a new client at each request, from the declared destination and timeout and a newly made
 * placeholder endpoint.
 */
#include "business/DefaultServiceLocatorStrategy.h"

#include "business/AmfClientFactory.h"
#include "business/ServerAddress.h"
#include "utils/UidGenerator.h"

// A fragment is not sent in an HTTP request, so the uid tells endpoints apart without changing the
// path.
QString DefaultServiceLocatorStrategy::nextEndpoint() {
    // The braced tokens stand for the server the application was loaded from.
    return QStringLiteral("http://{server.name}:{server.port}") +
           ServerAddress::endpointPath(QStringLiteral("halcyra")) + QStringLiteral("#a=") +
           UidGenerator::getUid();
}

std::shared_ptr<RemoteObjectClient> DefaultServiceLocatorStrategy::getRemoteObject(const QString& name) {
    const SpectrumROService::Declaration located = locateRemoteObject(name);
    return AmfClientFactory::withEndpoint(nextEndpoint(), located.destination, located.requestTimeoutSeconds);
}
