/*
 * Reports a failed fetch by address and line; it has no field for the reason.
 */
#pragma once

#include "events/BaseEvent.h"

#include <QString>

class FetchFailEvent : public BaseEvent {
public:
    static inline const QString EVENT_TYPE = QStringLiteral("FetchFail");

    FetchFailEvent(QString ip, int lineIdx)
        : BaseEvent(EVENT_TYPE, true), ip(std::move(ip)), lineIdx(lineIdx) {}

    QString ip;
    int lineIdx;
};
