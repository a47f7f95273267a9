/*
 * Carries a new value and an optional id under `hUnitChangedWeb`, a different string from
 * IconButtonInputEvent's `hUnitChanged`.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class HUnitChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("hUnitChangedWeb");

    HUnitChangedEvent(double value, QString id = QString())
        : bus::Event(EVENT_TYPE, true), value(value), id(std::move(id)) {}

    double value;
    QString id;
};
