/*
 * Tells listeners which object's value changed, without carrying the value.
 */
#pragma once

#include "bus/Event.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ValueChangeEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("onValueChanged");

    explicit ValueChangeEvent(QObject* item) : bus::Event(EVENT_TYPE, true), item(item) {}

    /* Turns null when the object is destroyed, so test it before use. */
    QPointer<QObject> item;
};
