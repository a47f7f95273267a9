#pragma once

#include <QString>
#include <memory>

namespace bus {

// The bus's own event base. Events travel as shared pointers, so identity is pointer identity.
class Event {
public:
    explicit Event(QString type, bool bubbles = false, bool cancelable = false)
        : m_type(std::move(type)), m_bubbles(bubbles), m_cancelable(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const QString& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }

private:
    QString m_type;
    bool m_bubbles;
    bool m_cancelable;
};

using EventPtr = std::shared_ptr<Event>;

} // namespace bus
