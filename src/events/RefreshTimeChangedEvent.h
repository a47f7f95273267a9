/*
 * Carries a new refresh time as a whole number.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class RefreshTimeChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("refreshTimeChanged");

    explicit RefreshTimeChangedEvent(int time) : bus::Event(EVENT_TYPE, true), time(time) {}

    int time;
    /* Not a constructor argument: null until someone sets it. */
    QString id;
};
