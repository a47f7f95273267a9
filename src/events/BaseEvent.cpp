#include "events/BaseEvent.h"

#include "utils/ClassName.h"

#include <QDateTime>

// The clock's millisecond field is the same in every time zone (their offsets are whole minutes),
// so it is taken from the UTC clock: the local time costs a look at the zone's file, at every event.
BaseEvent::BaseEvent(const QString& type, bool bubbles, bool cancelable)
    : bus::Event(type, bubbles, cancelable), m_createdMs(int(QDateTime::currentMSecsSinceEpoch() % 1000)) {}

QString BaseEvent::eventId() const {
    return classNameOf(*this) + QLatin1Char('-') + QString::number(m_createdMs);
}
