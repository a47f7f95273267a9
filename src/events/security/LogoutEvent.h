/*
 * One class serves the logout request and both of its outcomes, told apart by the type.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class LogoutEvent : public BaseEvent {
public:
    static inline const QString LOGOUT = QStringLiteral("logout");
    static inline const QString SUCCESS = QStringLiteral("logoutSuccess");
    static inline const QString FAILURE = QStringLiteral("logoutFailure");

    /* Without an argument it is the request. */
    explicit LogoutEvent(QString type = QStringLiteral("logout")) : BaseEvent(type, true), eventType(type) {}

    QString eventType;
};
