#pragma once

#include "business/IServiceLocatorStrategy.h"
#include "business/SpectrumROService.h"

#include <QString>

// Holds the registry; a concrete strategy decides the endpoint of the clients it locates.
class AbstractServiceLocatorStrategy : public IServiceLocatorStrategy {
public:
    AbstractServiceLocatorStrategy();
    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name) override;

protected:
    // The destination (and settings) of the declared remote object; only these carry over. An
    // undeclared name has no destination, so its calls fail.
    SpectrumROService::Declaration locateRemoteObject(const QString& name) const;

    SpectrumROService* m_registry;
};
