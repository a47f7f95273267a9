#pragma once

#include "business/AbstractServiceLocatorStrategy.h"

// In force until the user confirms a server: clients get a placeholder endpoint of the server the
// application came from, made distinct by a fragment.
class DefaultServiceLocatorStrategy : public AbstractServiceLocatorStrategy {
public:
    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name) override;
    // The endpoint the next client gets; each call takes a fresh uid.
    static QString nextEndpoint();
};
