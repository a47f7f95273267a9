#pragma once

#include "bus/Event.h"

#include <QString>

// A bus event with request identity: BaseCommand keys its bookkeeping on the event object and copies
// `submitterId` onto the completion events it publishes.
class BaseEvent : public bus::Event {
public:
    explicit BaseEvent(const QString& type, bool bubbles = false, bool cancelable = false);

    QString submitterId;

    // Class name, a hyphen and the millisecond field of the clock at construction.
    QString eventId() const;
    // Identity: only the very same event object is equal.
    bool equals(const BaseEvent* other) const { return other == this; }

private:
    int m_createdMs;
};
