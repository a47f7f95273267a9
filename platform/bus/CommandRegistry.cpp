/*
 * Connects event types to command factories, with one bus listener per type that looks up the
 * current factory at dispatch time.
 */
#include "bus/CommandRegistry.h"

namespace bus {

void CommandRegistry::addCommand(const QString& type, Factory factory) {
    // Must be read before the insert. Registering a type again swaps its factory; a second
    // listener would run the command twice.
    const bool listening = m_factories->contains(type);
    m_factories->insert(type, std::move(factory));
    if (listening)
        return;
    std::weak_ptr<QHash<QString, Factory>> factories = m_factories;
    m_bus.addEventListener(type, [factories, type](const EventPtr& event) {
        const auto table = factories.lock();
        if (!table)
            return;
        const auto it = table->constFind(type);
        if (it == table->constEnd())
            return;
        std::shared_ptr<ICommand> command = (*it)();
        command->execute(event);
    });
}

} // namespace bus
