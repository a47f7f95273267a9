/*
 * Carries one flag that asks for the settings to be shown (true) or hidden (false).
 */
#pragma once

#include "bus/Event.h"

#include <QString>

class ShowHideSettingsEvent : public bus::Event {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("showHideSettings");

    explicit ShowHideSettingsEvent(bool isShow) : bus::Event(EVENT_TYPE, true), isShow(isShow) {}

    bool isShow;
};
