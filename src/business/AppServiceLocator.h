/*
 * Declares the single-instance locator, which shares ownership of its strategy and forwards
 * lookups to it.
 */
#pragma once

#include "business/IServiceLocatorStrategy.h"

#include <memory>

// Hands out remote-object clients through a replaceable strategy.
class AppServiceLocator {
public:
    AppServiceLocator();
    static AppServiceLocator* getInstance();

    void setServiceLocatorStrategy(std::shared_ptr<IServiceLocatorStrategy> strategy);
    // A borrowed pointer: replacing the strategy may destroy the object it points to.
    IServiceLocatorStrategy* serviceLocatorStrategy() const { return m_strategy.get(); }
    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString& name);

private:
    std::shared_ptr<IServiceLocatorStrategy> m_strategy;
};
