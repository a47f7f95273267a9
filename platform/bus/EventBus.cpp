#include "bus/EventBus.h"

#include <algorithm>

namespace bus {

EventBus& EventBus::instance() {
    static EventBus bus;
    return bus;
}

EventBus::ListenerId EventBus::addEventListener(const QString& type, Listener listener, int priority) {
    auto& list = m_listeners[type];
    const ListenerId id = m_nextId++;
    // Stable insertion after every entry of equal or higher priority keeps registration order.
    auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < priority; });
    list.insert(pos, Entry{id, priority, false, {}, std::make_shared<Listener>(std::move(listener))});
    return id;
}

EventBus::ListenerId EventBus::addEventListener(const QString& type, const QObject* context,
                                                Listener listener, int priority) {
    const ListenerId id = addEventListener(type, std::move(listener), priority);
    for (auto& e : m_listeners[type]) {
        if (e.id == id) {
            e.guarded = true;
            e.context = context;
        }
    }
    return id;
}

void EventBus::removeEventListener(ListenerId id) {
    for (auto& list : m_listeners) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
                   list.end());
    }
}

bool EventBus::hasEventListener(const QString& type) const {
    const auto it = m_listeners.constFind(type);
    if (it == m_listeners.constEnd())
        return false;
    return std::any_of(it->begin(), it->end(), [](const Entry& e) { return e.alive(); });
}

void EventBus::dispatchEvent(const EventPtr& event) {
    if (!event)
        return;
    auto it = m_listeners.find(event->type());
    if (it == m_listeners.end())
        return;
    // Prune listeners whose context is gone, then run a snapshot: listeners may add or remove
    // listeners (and dispatch further events) while this dispatch runs.
    it->erase(std::remove_if(it->begin(), it->end(), [](const Entry& e) { return !e.alive(); }), it->end());
    const std::vector<Entry> snapshot = *it;
    for (const Entry& e : snapshot) {
        if (!e.alive())
            continue;
        // A listener removed by an earlier listener of this dispatch must not run.
        const auto& current = m_listeners[event->type()];
        const bool stillRegistered =
            std::any_of(current.begin(), current.end(), [&](const Entry& c) { return c.id == e.id; });
        if (stillRegistered)
            (*e.listener)(event);
    }
}

void EventBus::reset() {
    m_listeners.clear();
}

} // namespace bus
