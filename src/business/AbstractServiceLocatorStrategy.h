#pragma once

#include "business/IServiceLocatorStrategy.h"

#include <QString>

class SpectrumROService;

// Holds the registry; a concrete strategy decides the endpoint of the clients it locates.
class AbstractServiceLocatorStrategy : public IServiceLocatorStrategy {
public:
    AbstractServiceLocatorStrategy();
    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name) override;

protected:
    // The destination (and settings) of the declared remote object; only these carry over.
    struct Located {
        QString destination;
        int requestTimeoutSeconds = 0;
    };
    Located locateRemoteObject(const QString& name) const;

    SpectrumROService* m_registry;
};
