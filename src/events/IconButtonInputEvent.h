/*
 * Carries one text value under a type the raiser picks from the constants here. The value stays
 * text whatever the type, so a listener that needs a number must convert it.
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class IconButtonInputEvent : public bus::Event {
public:
    static inline const QString DISPLAY_CHANGED = QStringLiteral("displayChanged");
    static inline const QString HUNIT_CHANGED = QStringLiteral("hUnitChanged");
    static inline const QString REFRESH_TIME = QStringLiteral("refreshTimeChanged");
    static inline const QString VUNIT_CHANGED = QStringLiteral("vUnitChanged");

    IconButtonInputEvent(QString type, QString value) : bus::Event(type, true), value(std::move(value)) {}

    QString value;
};
