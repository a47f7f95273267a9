#pragma once

#include "events/BaseEvent.h"

#include <QString>

// Asks for a second login with the session's own credentials: the server lost the session.
class ReLoginEvent : public BaseEvent {
public:
    static inline const QString RE_LOGIN = QStringLiteral("reLogin");

    ReLoginEvent() : BaseEvent(RE_LOGIN, true) {}
};
