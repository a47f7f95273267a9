/*
 * Reports a successful fetch by address and line; the fetched data itself is not in it.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class FetchSuccessEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("FetchSuccess");

    FetchSuccessEvent(QString ip, int lineIdx)
        : BaseEvent(EVENT_TYPE, true), ip(std::move(ip)), lineIdx(lineIdx) {}

    QString ip;
    int lineIdx;
};
