/*
 * Stamps an event with the clock's millisecond field, 0 to 999, so ids of one class can repeat.
 */
#include "events/BaseEvent.h"

#include "utils/ClassName.h"

#include <QTime>

BaseEvent::BaseEvent(const QString& type, bool bubbles, bool cancelable)
    : bus::Event(type, bubbles, cancelable), m_createdMs(QTime::currentTime().msec()) {}

QString BaseEvent::eventId() const {
    return classNameOf(*this) + QLatin1Char('-') + QString::number(m_createdMs);
}
