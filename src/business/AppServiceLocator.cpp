/*
 * Keeps one process-wide locator and passes each lookup to its current strategy. getInstance()
 * creates the locator on first use, with the default strategy in place; constructing one directly
 * registers that object instead, and a second construction throws.
 */
#include "business/AppServiceLocator.h"

#include "business/DefaultServiceLocatorStrategy.h"

#include <stdexcept>

namespace {
// Set by the constructor and not reset afterwards, so the registered object must outlive every use
// of getInstance().
AppServiceLocator* s_instance = nullptr;
}

AppServiceLocator::AppServiceLocator() {
    if (s_instance)
        throw std::logic_error("Only one instance of HalcyraServiceLocator is allowed.");
    s_instance = this;
    m_strategy = std::make_shared<DefaultServiceLocatorStrategy>();
}

AppServiceLocator* AppServiceLocator::getInstance() {
    if (!s_instance)
        new AppServiceLocator();
    return s_instance;
}

// Refusing null here lets getRemoteObject() use m_strategy unchecked.
void AppServiceLocator::setServiceLocatorStrategy(std::shared_ptr<IServiceLocatorStrategy> strategy) {
    if (!strategy)
        throw std::logic_error("The serviceLocatorStrategy must not be null.");
    m_strategy = std::move(strategy);
}

std::shared_ptr<RemoteObjectClient> AppServiceLocator::getRemoteObject(const QString& name) {
    return m_strategy->getRemoteObject(name);
}
