#pragma once

#include "bus/EventBus.h"
#include "bus/ICommand.h"

#include <QHash>
#include <functional>
#include <memory>

namespace bus {

// Maps an event type to a command class: for every event of the type a new command object is made and
// executed. The registry holds the object only while `execute` runs; a command that starts a remote call
// keeps itself alive through that call.
class CommandRegistry {
public:
    using Factory = std::function<std::shared_ptr<ICommand>()>;

    explicit CommandRegistry(EventBus& bus = EventBus::instance()) : m_bus(bus) {}

    void addCommand(const QString& type, Factory factory);
    template <class C> void addCommand(const QString& type) {
        addCommand(type, [] { return std::make_shared<C>(); });
    }
    bool hasCommand(const QString& type) const { return m_factories->contains(type); }

private:
    EventBus& m_bus;
    // Shared with the bus listeners, which may outlive the registry object.
    std::shared_ptr<QHash<QString, Factory>> m_factories = std::make_shared<QHash<QString, Factory>>();
};

} // namespace bus
