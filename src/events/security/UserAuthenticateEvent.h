#pragma once

#include "events/BaseEvent.h"

#include <QString>

class UserAuthenticateEvent : public BaseEvent {
public:
    static inline const QString USER_AUTHENTICATE = QStringLiteral("UserAuthenticate");
    static inline const QString SUCCESS = QStringLiteral("authenticationSuccess");
    static inline const QString FAILURE = QStringLiteral("authenticationFailure");

    /* Name and password default to null, so an outcome can be raised without credentials. */
    UserAuthenticateEvent(QString type, QString username = QString(), QString password = QString())
        : BaseEvent(type, true), username(std::move(username)), password(std::move(password)),
          eventType(type) {}

    QString username;
    QString password;
    QString eventType;
    // With "authenticationFailure": why the sign-in failed, when it was not the credentials (a line
    // under the form's headline); empty otherwise.
    QString cause;
};
