/*
 * Carries a message and an optional title, like ShowAlertEvent, but under its own type string, so
 * listeners can tell them apart.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class ShowMobilePromptEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("showMobilePromptEvent");

    ShowMobilePromptEvent(QString message, QString title = QString())
        : BaseEvent(EVENT_TYPE, true), message(std::move(message)), title(std::move(title)) {}

    const QString message;
    const QString title;
};
