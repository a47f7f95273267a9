/*
 * Carries the new display mode as plain text on a bubbling event, without checking the value.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class DisplayModeChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("DisplayModeChanged");

    explicit DisplayModeChangedEvent(QString newMode)
        : bus::Event(EVENT_TYPE, true), newMode(std::move(newMode)) {}

    QString newMode;
};
