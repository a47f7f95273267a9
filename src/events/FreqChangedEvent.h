/*
 * Carries a new frequency, with an optional id, from whoever raises it to the listeners of
 * `frequencyChanged`.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class FreqChangedEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("frequencyChanged");

    FreqChangedEvent(double freqency, QString id = QString())
        : bus::Event(EVENT_TYPE, true), freqency(freqency), id(std::move(id)) {}

    double freqency;
    QString id;
};
