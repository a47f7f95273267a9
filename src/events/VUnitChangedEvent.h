/*
 * Carries a new value and an optional id under `vUnitChanged`, a string IconButtonInputEvent also
 * has as VUNIT_CHANGED.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class VUnitChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("vUnitChanged");

    VUnitChangedEvent(double value, QString id = QString())
        : bus::Event(EVENT_TYPE, true), value(value), id(std::move(id)) {}

    double value;
    QString id;
};
