/*
 * Looks up remote-object declarations in the registry; getRemoteObject throws here, so a usable
 * strategy has to override it.
 */
#include "business/AbstractServiceLocatorStrategy.h"

#include "business/SpectrumROService.h"

#include <stdexcept>

AbstractServiceLocatorStrategy::AbstractServiceLocatorStrategy()
    : m_registry(SpectrumROService::getInstance()) {}

std::shared_ptr<RemoteObjectClient> AbstractServiceLocatorStrategy::getRemoteObject(const QString&) {
    throw std::logic_error("Must be overridden in subclass");
}

SpectrumROService::Declaration AbstractServiceLocatorStrategy::locateRemoteObject(const QString& name) const {
    // A registry missing at construction is asked for again on each call.
    SpectrumROService* registry = m_registry ? m_registry : SpectrumROService::getInstance();
    const SpectrumROService::Declaration* d = registry ? registry->remoteObject(name) : nullptr;
    // An unknown name or a missing registry gives an empty first field and the default time-out.
    if (!d)
        return {QString(), SpectrumROService::REQUEST_TIMEOUT_SECONDS};
    return *d;
}
