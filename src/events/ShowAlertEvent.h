/*
 * Carries the text of an alert to show, with an optional title.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class ShowAlertEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("ShowAlertEvent");

    ShowAlertEvent(QString message, QString title = QString())
        : BaseEvent(EVENT_TYPE, true), message(std::move(message)), title(std::move(title)) {}

    /* Both texts are const: fixed at construction, alike for each listener. */
    const QString message;
    const QString title;
};
