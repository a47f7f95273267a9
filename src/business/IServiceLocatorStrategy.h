#pragma once

#include "business/RemoteObjectClient.h"

#include <memory>

// Decides where remote calls go: hands out a new client for a named remote object.
class IServiceLocatorStrategy {
public:
    virtual ~IServiceLocatorStrategy() = default;
    virtual std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name) = 0;
};
