#pragma once

#include "bus/Event.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace bus {

// The process-wide synchronous dispatcher. A dispatch returns after every listener of the type ran,
// ordered by priority (higher first) and then by registration. Nested dispatches run depth first; a
// listener added during a dispatch does not receive that dispatch.
class EventBus {
public:
    using Listener = std::function<void(const EventPtr&)>;
    using ListenerId = quint64;

    static EventBus& instance();

    ListenerId addEventListener(const QString& type, Listener listener, int priority = 0);
    // The listener is skipped (and dropped) once `context` is destroyed, so a screen that has left
    // stops reacting without having to unsubscribe.
    ListenerId addEventListener(const QString& type, const QObject* context, Listener listener,
                                int priority = 0);
    void removeEventListener(ListenerId id);
    bool hasEventListener(const QString& type) const;
    void dispatchEvent(const EventPtr& event);

    // Drops every listener; for tests that need a fresh bus per case.
    void reset();

private:
    EventBus() = default;

    struct Entry {
        ListenerId id;
        int priority;
        bool guarded;
        QPointer<const QObject> context;
        std::shared_ptr<Listener> listener;
        bool alive() const { return !guarded || !context.isNull(); }
    };

    QHash<QString, std::vector<Entry>> m_listeners;
    ListenerId m_nextId = 1;
};

} // namespace bus
