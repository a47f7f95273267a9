/*
 * Gives each client an endpoint string of its own, joined with the destination and timeout that
 * the registry declares for the name.
 */
#include "business/DefaultServiceLocatorStrategy.h"

#include "business/AmfClientFactory.h"
#include "utils/UidGenerator.h"

QString DefaultServiceLocatorStrategy::nextEndpoint() {
    // A fragment is not sent in an HTTP request, so the uid changes the string but not the path
    // requested.
    return QStringLiteral("http://{server.name}:{server.port}/halcyra/messagebroker/amf#a=") +
           UidGenerator::getUid();
}

std::shared_ptr<RemoteObjectClient> DefaultServiceLocatorStrategy::getRemoteObject(const QString& name) {
    const SpectrumROService::Declaration located = locateRemoteObject(name);
    return AmfClientFactory::withEndpoint(nextEndpoint(), located.destination, located.requestTimeoutSeconds);
}
